# Bash completion for the txtidy programs: gaplin, swapsy, cuegap, margap,
# brkmul and colfill. Installed under the first program's name, with a link
# to it under each other one's, so that bash-completion loads it when any of
# them is first completed.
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

_txtidy() {
  local program=${COMP_WORDS[0]##*/} word=${COMP_WORDS[COMP_CWORD]}
  local letter upper switch
  COMPREPLY=()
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

complete -F _txtidy gaplin swapsy cuegap margap brkmul colfill
