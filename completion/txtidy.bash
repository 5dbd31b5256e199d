# Bash completion for the txtidy programs: gaplin, swapsy, cuegap, margap,
# brkmul, colfill and txtidy. Installed under the first program's name, with
# a link to it under each other one's, so that bash-completion loads it when
# any of them is first completed.
#
# A word that begins with "-" completes to the program's switches; a switch
# whose value follows its letter lists the forms of that value as a hint (the
# least, the default and the greatest number, or a quoted text and a list of
# codes); cuegap's -C completes file names after the letter. Any other word
# completes to file names.

# _txtidy_switches PROGRAM: the program's switches, a value's place marked "=".
_txtidy_switches() {
  case $1 in
    gaplin) echo "-L= -S= -N= -B= -W -P -Q" ;;
    swapsy) echo "-F= -R= -I -B= -P -Q" ;;
    cuegap) echo "-C= -E -B= -P -Q" ;;
    margap) echo "-C= -B= -P -Q" ;;
    brkmul) echo "-L= -P -Q" ;;
    colfill) echo "-T= -P -Q" ;;
  esac
}

# _txtidy_long_options: the long options every program takes.
_txtidy_long_options() {
  echo "--help --version"
}

# _txtidy_hint PROGRAM LETTER: the forms a switch's value may take.
_txtidy_hint() {
  case $1:$2 in
    *:B) echo "-B1000 -B25000" ;;
    gaplin:L) echo "-L0 -L80 -L1000" ;;
    gaplin:S) echo "-S1 -S80 -S100" ;;
    gaplin:N) echo "-N0 -N64" ;;
    swapsy:F) echo "-F'text' -F65,66" ;;
    swapsy:R) echo "-R'text' -R65,66" ;;
    margap:C) echo "-C0 -C8 -C1000" ;;
    brkmul:L) echo "-L0 -L1 -L10" ;;
    colfill:T) echo "-T0 -T8 -T200" ;;
  esac
}

# txtidy's commands and options come from its own --help, which its option
# table writes.

# _txtidy_commands TXTIDY: the commands, one a line.
_txtidy_commands() {
  "$1" --help 2>/dev/null | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p'
}

# _txtidy_options TXTIDY COMMAND: one line per option, its fields split by
# bars: the long name, the letter or "", the value's name or "" (SUFFIX is
# optional), and for a number its least, default and greatest value.
_txtidy_options() {
  "$1" "$2" --help 2>/dev/null | awk '
    function put() {
      if (name == "") return
      low = high = fallback = ""
      if (match(text, /\([0-9]+ to [0-9]+(, default [0-9]+)?\)$/)) {
        split(substr(text, RSTART + 1, RLENGTH - 2), part, /( to |, default )/)
        low = part[1]; high = part[2]; fallback = part[3]
      }
      printf "%s|%s|%s|%s|%s|%s\n", name, letter, value, low, fallback, high
      name = ""
    }
    /^  (-[A-Za-z], |    )--[a-z]/ {
      put()
      letter = substr($0, 3, 1) == "-" ? substr($0, 4, 1) : ""
      head = substr($0, 7); sub(/ .*/, "", head)
      name = substr(head, 3); sub(/\[?=.*/, "", name)
      value = ""
      if (index(head, "=")) { value = substr(head, index(head, "=") + 1); sub(/\]$/, "", value) }
      text = substr($0, 29)
      next
    }
    /^                            / && name != "" { text = text " " substr($0, 29); next }
    { put() }
    END { put() }'
}

# _txtidy_values TXTIDY COMMAND OPTION PREFIX: the hint for an option's value
# (its least, default and greatest number) or the file names, after PREFIX.
_txtidy_values() {
  local name letter value low fallback high
  while IFS='|' read -r name letter value low fallback high; do
    [ "--$name" = "$3" ] || { [ -n "$letter" ] && [ "-$letter" = "$3" ]; } || continue
    case $value in
      N)
        # shellcheck disable=SC2086 # a default may be absent
        read -r -a COMPREPLY <<<"$(printf -- "$4%s " $low $fallback $high)"
        compopt -o nospace 2>/dev/null
        ;;
      FILE)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "${COMP_WORDS[COMP_CWORD]#"$4"}")
        COMPREPLY=("${COMPREPLY[@]/#/$4}")
        ;;
    esac
    return 0
  done < <(_txtidy_options "$1" "$2")
}

_txtidy_tidy() {
  local txtidy=${COMP_WORDS[0]} word=${COMP_WORDS[COMP_CWORD]} command=${COMP_WORDS[1]}
  local previous=${COMP_WORDS[COMP_CWORD - 1]} name letter value rest
  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_txtidy_commands "$txtidy") --help --version" -- "$word")
    return 0
  fi
  case $word in
    --*=*)
      _txtidy_values "$txtidy" "$command" "${word%%=*}" "${word%%=*}="
      [ -z "${word#*=}" ] || mapfile -t COMPREPLY < <(compgen -W "${COMPREPLY[*]}" -- "$word")
      return 0
      ;;
    -*)
      rest=()
      while IFS='|' read -r name letter value _; do
        [ -n "$letter" ] && rest+=("-$letter")
        case $value in "" | SUFFIX) rest+=("--$name") ;; *) rest+=("--$name=") ;; esac
      done < <(_txtidy_options "$txtidy" "$command")
      mapfile -t COMPREPLY < <(compgen -W "${rest[*]}" -- "$word")
      [[ ${COMPREPLY[*]} != *= ]] || compopt -o nospace 2>/dev/null
      return 0
      ;;
  esac
  # A value typed as the word after its option.
  if [[ $previous == -* && $previous != *=* ]]; then
    COMPREPLY=()
    _txtidy_values "$txtidy" "$command" "$previous" ""
    [ ${#COMPREPLY[@]} -eq 0 ] || return 0
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$word")
}

_txtidy() {
  local program=${COMP_WORDS[0]##*/} word=${COMP_WORDS[COMP_CWORD]}
  local letter upper switch
  COMPREPLY=()
  if [ "$program" = txtidy ]; then
    _txtidy_tidy
    return 0
  fi
  case $word in
    --*)
      mapfile -t COMPREPLY < <(compgen -W "$(_txtidy_long_options)" -- "$word")
      ;;
    -?*)
      # A switch letter may be typed in either case.
      letter=${word:1:1}
      upper=${letter^^}
      if [ "$program:$upper" = cuegap:C ]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "${word:2}")
        COMPREPLY=("${COMPREPLY[@]/#/-${letter}}")
        [ ${#COMPREPLY[@]} -ne 1 ] || [ ! -d "${COMPREPLY[0]:2}" ] ||
          { COMPREPLY[0]+=/; compopt -o nospace 2>/dev/null; }
        return 0
      fi
      for switch in $(_txtidy_switches "$program"); do
        [ "${switch:1:1}" = "$upper" ] || continue
        if [ "${switch: -1}" != = ]; then
          [ ${#word} -eq 2 ] && COMPREPLY=("$word")
        elif [ ${#word} -eq 2 ]; then
          # Nothing is typed after the letter yet: the hint, nothing inserted.
          read -r -a COMPREPLY <<<"$(_txtidy_hint "$program" "$upper")"
          COMPREPLY=("${COMPREPLY[@]/#-$upper/-$letter}")
          compopt -o nospace 2>/dev/null
        fi
      done
      ;;
    -)
      # shellcheck disable=SC2207 # the switches hold no white space
      COMPREPLY=($(_txtidy_switches "$program") $(_txtidy_long_options))
      COMPREPLY=("${COMPREPLY[@]%=}")
      compopt -o nospace 2>/dev/null
      ;;
    *)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$word")
      ;;
  esac
  return 0
}

complete -F _txtidy gaplin swapsy cuegap margap brkmul colfill txtidy
