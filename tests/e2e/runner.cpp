// Runs one program's end-to-end table against a built binary:
//   e2e_NAME PATH-TO-BINARY [gtest flags]
//   e2e_NAME --wine PATH-TO-EXE [gtest flags]
// Each row runs in a fresh temporary directory; standard output, standard
// error, the status and the files are compared byte for byte. With --wine the
// Windows build of the program runs under Wine (the command named by $WINE,
// default wine), and the rows of the other system are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "tests/e2e/case.h"

// Failures name the row, not its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

namespace {

std::vector<std::string> g_command;  // the program, or wine and the program
Platform g_platform = Platform::kLinux;

// A tree built with AddressSanitizer builds this runner so too, and its
// programs reserve more address space than a row's limit allows.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNNER_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(RUNNER_SANITIZED)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string escape(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Outcome {
  int status = 0;
  std::string out, err;
};

int open_or_die(const std::filesystem::path& path, int flags) {
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    std::perror(path.c_str());
    _exit(127);
  }
  return fd;
}

// An absolute Linux path as Wine's drive Z: shows it.
std::string windows_path(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

// Runs the binary in `dir`, feeding standard input and collecting standard
// output and error at the same time, so that no pipe fills up.
Outcome run(const Case& c, const std::filesystem::path& dir,
            const std::vector<std::string>& command = g_command) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    // Wine cannot tell which file a descriptor handed over from Linux is; cmd
    // opens a standard stream on a file as Windows does.
    bool cmd_opens_files =
        g_platform == Platform::kWindows && !(c.in_file.empty() && c.out_file.empty());
    int in = c.in_file.empty() || cmd_opens_files ? in_pipe[0] : open_or_die(c.in_file, O_RDONLY);
    int out = c.out_file.empty() || cmd_opens_files
                  ? out_pipe[1]
                  : open_or_die(c.out_file, O_WRONLY | (c.out_append ? O_APPEND : 0));
    dup2(in, 0);
    dup2(out, 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      close(fd);
    if (c.in_closed) close(0);
    if (c.out_closed) close(1);
    signal(SIGPIPE, c.sigpipe_ignored ? SIG_IGN : SIG_DFL);
    for (auto [resource, kib] :
         {std::pair{RLIMIT_STACK, c.stack_kib}, std::pair{RLIMIT_AS, c.memory_kib},
          std::pair{RLIMIT_FSIZE, c.file_kib}}) {
      if (kib <= 0) continue;
      rlimit limit{static_cast<rlim_t>(kib) * 1024, static_cast<rlim_t>(kib) * 1024};
      if (setrlimit(resource, &limit) != 0) _exit(127);
    }
    for (const std::string& setting : c.env) {
      std::size_t equals = setting.find('=');
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    std::vector<std::string> words = command;
    if (cmd_opens_files) words = {command[0], "cmd", "/c", windows_path(command[1])};
    words.insert(words.end(), c.args.begin(), c.args.end());
    if (!c.wrap.empty()) words.insert(words.begin(), {"sh", "-c", c.wrap, "sh"});
    if (cmd_opens_files && !c.in_file.empty()) words.insert(words.end(), {"<", c.in_file});
    if (cmd_opens_files && !c.out_file.empty())
      words.insert(words.end(), {c.out_append ? ">>" : ">", c.out_file});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  Outcome outcome;
  std::size_t written = 0;
  int in_fd = in_pipe[1], out_fd = out_pipe[0], err_fd = err_pipe[0];
  if (c.in.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3] = {{in_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    if (poll(fds, 3, 120000) <= 0) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "no progress for two minutes";
      break;
    }
    if (in_fd >= 0 && fds[0].revents != 0) {
      ssize_t n = write(in_fd, c.in.data() + written, c.in.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == c.in.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
    for (int k : {1, 2}) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char block[65536];
      ssize_t n = read(fds[k].fd, block, sizeof block);
      std::string& sink = k == 1 ? outcome.out : outcome.err;
      if (n > 0) sink.append(block, static_cast<std::size_t>(n));
      bool reader_leaves =
          k == 1 && c.out_read_limit >= 0 && static_cast<long>(sink.size()) >= c.out_read_limit;
      if (n <= 0 || reader_leaves) {
        if (reader_leaves) sink.resize(static_cast<std::size_t>(c.out_read_limit));
        close(fds[k].fd);
        (k == 1 ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return outcome;
}

// Now and then Wine fails to start a program at all: the fixed address of its
// shared user data is taken in that process, and Wine ends it with status 1
// before the program runs. tests/wine turns Wine's messages off but for its
// memory ("err:virtual:" lines, no part of the program's standard error); a
// row whose start says so runs again, from a new directory.
constexpr std::string_view kWineDidNotStart = "wine: failed to map the shared user data";
constexpr int kWineStarts = 3;

std::string without_wine_lines(const std::string& err) {
  std::string kept;
  for (std::size_t at = 0; at < err.size();) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string_view line(err.data() + at, end - at);
    if (line.find("err:virtual:") == std::string_view::npos) kept += line;
    at = end;
  }
  return kept;
}

class EndToEnd : public testing::TestWithParam<Case> {};

// Makes a fresh directory holding the row's files, after its setup command.
void make_row_directory(const Case& c, std::filesystem::path* dir) {
  char pattern[] = "/tmp/txtidy-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  *dir = pattern;
  for (const FileBytes& file : c.files) {
    write_file(*dir / file.name, file.bytes.value_or(""));
    if (file.mode >= 0)
      std::filesystem::permissions(*dir / file.name,
                                   static_cast<std::filesystem::perms>(file.mode));
  }
  if (!c.setup.empty()) {
    std::string command = "cd '" + dir->string() + "' && " + c.setup;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
}

// The reference program's words: its name beside the program under test.
std::vector<std::string> reference_command(const std::string& program) {
  std::vector<std::string> command = g_command;
  std::filesystem::path path = command.back();
  command.back() = (path.parent_path() / (program + path.extension().string())).string();
  return command;
}

// What the reference run of the row writes on standard output.
std::string reference_out(const Case& c, const std::filesystem::path& dir) {
  Case reference{.name = c.name + " (reference)",
                 .args = {c.reference.begin() + 1, c.reference.end()}};
  Outcome outcome = run(reference, dir, reference_command(c.reference[0]));
  if (g_platform == Platform::kWindows) outcome.err = without_wine_lines(outcome.err);
  EXPECT_EQ(outcome.status, 0) << "the reference " << c.reference[0] << " fails: " << outcome.err;
  return outcome.out;
}

TEST_P(EndToEnd, Run) {
  const Case& c = GetParam();
  if (c.platform != Platform::kBoth && c.platform != g_platform)
    GTEST_SKIP() << "a row for the other system";
  if (c.memory_kib > 0 && kSanitized) GTEST_SKIP() << "a memory limit for a sanitized program";
  if (!c.needs.empty() && std::system((c.needs + " >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "skipped: this machine lacks what the row needs: " << c.needs;
  std::filesystem::path dir;
  ASSERT_NO_FATAL_FAILURE(make_row_directory(c, &dir));
  const std::string expected_out = c.reference.empty() ? c.out : reference_out(c, dir);
  Outcome outcome = run(c, dir);
  for (int start = 1; start < kWineStarts && g_platform == Platform::kWindows &&
                      outcome.err.find(kWineDidNotStart) != std::string::npos;
       ++start) {
    std::printf("Wine did not start the program; the row runs again\n");
    std::filesystem::remove_all(dir);
    ASSERT_NO_FATAL_FAILURE(make_row_directory(c, &dir));
    outcome = run(c, dir);
  }
  // Wine's lines stay when it failed every start: they tell why the row fails.
  if (g_platform == Platform::kWindows && outcome.err.find(kWineDidNotStart) == std::string::npos)
    outcome.err = without_wine_lines(outcome.err);

  EXPECT_EQ(outcome.status, c.status) << "status";
  EXPECT_EQ(escape(outcome.out), escape(expected_out)) << "standard output";
  EXPECT_EQ(escape(outcome.err), escape(c.err)) << "standard error";
  for (const FileBytes& file : c.expect) {
    std::optional<std::string> bytes = read_file(dir / file.name);
    if (!file.bytes) {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / file.name)))
          << file.name << " must not exist";
    } else {
      ASSERT_TRUE(bytes.has_value()) << file.name << " is missing";
      EXPECT_EQ(escape(*bytes), escape(*file.bytes)) << "file " << file.name;
      if (file.mode >= 0) {
        EXPECT_EQ(static_cast<int>(std::filesystem::status(dir / file.name).permissions()),
                  file.mode)
            << "the mode of " << file.name;
      }
    }
  }
  if (!c.after.empty()) {
    std::string command = "cd '" + dir.string() + "' && " + c.after;
    EXPECT_EQ(std::system(command.c_str()), 0) << "afterwards: " << c.after;
  }
  if (!testing::Test::HasFailure())
    std::filesystem::remove_all(dir);
  else
    std::printf("kept %s\n", dir.c_str());
}

std::string test_name(const testing::TestParamInfo<Case>& info) {
  char number[8];
  std::snprintf(number, sizeof number, "%03zu_", info.index);
  std::string name = number;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, EndToEnd, testing::ValuesIn(cases()), test_name);

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  bool wine = argc == 3 && std::string_view(argv[1]) == "--wine";
  if (argc != 2 && !wine) {
    std::fprintf(stderr, "usage: %s [--wine] PATH-TO-PROGRAM [gtest flags]\n", argv[0]);
    return 2;
  }
  if (wine) {
    const char* command = std::getenv("WINE");
    g_command.push_back(command != nullptr && *command != '\0' ? command : "wine");
    g_platform = Platform::kWindows;
  }
  g_command.push_back(std::filesystem::absolute(argv[argc - 1]).string());
  // A program that ends before it has read all of its standard input must
  // fail its row, not kill the runner that is still feeding it.
  signal(SIGPIPE, SIG_IGN);
  return RUN_ALL_TESTS();
}
