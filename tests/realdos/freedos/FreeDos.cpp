/*
 * Runs an emulated PC from a private copy of a boot floppy and lets a test drive it from outside.
 * Files gather in a staging folder until Boot copies them onto the image and starts QEMU as a
 * child process with two UNIX sockets: the text monitor for single keys and memory dumps, and QMP
 * for lists of key events. The screen is rebuilt from dumps of the guest's memory. PowerOff has to
 * come before Get and Has, because it ends QEMU and then copies the floppy's files into the folder
 * those two read.
 */
#include "tests/realdos/freedos/FreeDos.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/Programs.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ImageVariable = "NUMTRAP_FREEDOS_IMAGE";
constexpr double StartSeconds = 10, MonitorSeconds = 10, QuitSeconds = 10;
constexpr int Columns = 80, Rows = 25;
// The monitor prints this when it is ready for a command, so it also marks the end of an answer.
constexpr const char* Prompt = "(qemu) ";

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A program run to its end, its output dropped; true on exit status 0.
bool RunQuietly(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which live until execvp replaces the process.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if execvp failed; _exit leaves without running the test program's exit handlers
    // in the child, and 127 makes the parent return false.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadFile(const fs::path& p) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads from the socket until the text has come, for at most the seconds given.
bool ReadUntil(int fd, const std::string& text, std::string& got, double seconds) {
  const Clock::time_point start = Clock::now();
  // The whole of got is searched after each read, so a text split over two reads is still found.
  while (got.find(text) == std::string::npos) {
    const double left = seconds - Since(start);
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // The added millisecond keeps a remainder under 1 ms from becoming a timeout of 0 and a busy
    // loop; a timeout goes back to the check of the time left.
    if (poll(&p, 1, int(left * 1000) + 1) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    // 0 means that QEMU closed its end, so no more text can come.
    if (n <= 0) return false;
    got.append(buf, std::size_t(n));
  }
  return true;
}

// sendkey's name of a character typed at the prompt.
std::string KeyName(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return std::string(1, c);
  // Capitals go out as the unshifted key: "DIR" is typed as "dir", which DOS takes alike.
  if (c >= 'A' && c <= 'Z') return std::string(1, char(c - 'A' + 'a'));
  switch (c) {
    case ' ': return "spc";
    case '\n': return "ret";
    case '.': return "dot";
    case '\\': return "backslash";
    case '-': return "minus";
    case ':': return "shift-semicolon";
    case '>': return "shift-dot";
    default: return "";
  }
}

}  // namespace

void FreeDosTest::SetUp() {
  const char* image = std::getenv(ImageVariable);
  // An unset variable and an empty one both skip the test; once an image is given, a missing tool
  // is a failure instead.
  if (!image || !*image)
    GTEST_SKIP() << "FreeDOS tier skipped: set " << ImageVariable
                 << " to the FreeDOS boot floppy (freedos-boot-1440k.img)";
  if (!fs::exists(image)) GTEST_SKIP() << "FreeDOS tier skipped: no image at " << ImageVariable << "=" << image;
  for (const char* tool : {"qemu-system-i386", "mcopy"}) ASSERT_FALSE(support::FindProgram(tool).empty());
  if (!fs::exists(fs::path(NUMTRAP_DOS_DIR) / "NUMTRAP.COM"))
    GTEST_SKIP() << "no DOS build in " NUMTRAP_DOS_DIR " (g++-multilib missing): FreeDOS tier skipped";
  // mkdtemp writes the folder's final name over the X's, so this must be a writable array.
  char templ[] = "/tmp/numtrap-freedos-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  dir_ = templ;
  files_ = dir_ / "files";
  fs::create_directories(files_);
  image_ = dir_ / "floppy.img";
  fs::copy_file(image, image_);
  // The copy takes over the source's permissions, and a read-only image could not be written by
  // mcopy or QEMU.
  fs::permissions(image_, fs::perms::owner_read | fs::perms::owner_write);
}

void FreeDosTest::TearDown() {
  // This comes first because QEMU still uses the folder that is removed below; after a skipped
  // SetUp there is no process and it returns at once.
  PowerOff();
  std::error_code ec;
  // A failed test keeps its folder for a look, and the error code keeps a failed removal from
  // throwing.
  if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_, ec);
  if (HasFailure() && !dir_.empty()) std::cerr << "FreeDOS machine kept in " << dir_ << "\n";
}

void FreeDosTest::Put(const std::string& name, const std::string& bytes) {
  std::ofstream(files_ / name, std::ios::binary | std::ios::trunc) << bytes;
}

void FreeDosTest::Install(const std::string& name) {
  // The DOS build is searched first, so its file wins if both builds have the name.
  for (const fs::path& dir : {fs::path(NUMTRAP_DOS_DIR), fs::path(NUMTRAP_BUILD_DIR)}) {
    if (!fs::exists(dir / name)) continue;
    fs::copy_file(dir / name, files_ / name, fs::copy_options::overwrite_existing);
    return;
  }
  ADD_FAILURE() << "no " << name << " in the builds";
}

bool FreeDosTest::Boot(const std::vector<std::string>& autoexec) {
  std::string batch;
  for (const std::string& line : autoexec) batch += line + "\r\n";
  // This replaces an AUTOEXEC.BAT that the test itself may have put into the folder.
  Put("AUTOEXEC.BAT", batch);
  std::vector<std::string> copy = {"mcopy", "-o", "-i", image_.string()};
  for (const fs::directory_entry& e : fs::directory_iterator(files_)) copy.push_back(e.path().string());
  // mtools' name for the root of the image given with -i, here the target of the copy.
  copy.push_back("::");
  if (!RunQuietly(copy)) return false;
  // What was staged is on the image now; emptying the folder leaves only newly put files for a
  // later Boot.
  fs::remove_all(files_);
  fs::create_directories(files_);

  const fs::path sock = dir_ / "monitor.sock", qmpSock = dir_ / "qmp.sock";
  qemu_ = fork();
  if (qemu_ == 0) {
    freopen((dir_ / "qemu.out").c_str(), "w", stdout);
    // Connect quotes this file if QEMU ends before it listens.
    freopen((dir_ / "qemu.err").c_str(), "w", stderr);
    const std::string drive = "file=" + image_.string() + ",if=floppy,format=raw";
    // With wait=off QEMU starts the machine without waiting for a client on the socket.
    const std::string monitor = "unix:" + sock.string() + ",server=on,wait=off";
    const std::string qmp = "unix:" + qmpSock.string() + ",server=on,wait=off";
    execlp("qemu-system-i386", "qemu-system-i386", "-accel", "tcg", "-cpu", "486", "-m", "16",
           "-drive", drive.c_str(), "-boot", "a", "-display", "none", "-vga", "std", "-net", "none",
           "-serial", "none", "-parallel", "none", "-monitor", monitor.c_str(), "-qmp", qmp.c_str(), "-no-reboot",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  if (qemu_ < 0) return false;
  monitor_ = Connect(sock);
  qmp_ = Connect(qmpSock);
  std::string banner, greeting, ready;
  // QMP answers commands only after its capabilities are settled
  const std::string caps = "{\"execute\": \"qmp_capabilities\"}\n";
  // The order matters: the first prompt is read off here so that a later command does not take it
  // for the end of its own answer, and QMP's greeting comes before the capabilities are sent.
  return monitor_ >= 0 && qmp_ >= 0 && ReadUntil(monitor_, Prompt, banner, MonitorSeconds) &&
         ReadUntil(qmp_, "\"QMP\"", greeting, MonitorSeconds) &&
         write(qmp_, caps.data(), caps.size()) == ssize_t(caps.size()) &&
         ReadUntil(qmp_, "\"return\"", ready, MonitorSeconds);
}

// A socket of QEMU's, connected as soon as QEMU listens; -1 if QEMU ended
// or did not listen in time.
int FreeDosTest::Connect(const fs::path& path) {
  const Clock::time_point start = Clock::now();
  while (Since(start) < StartSeconds) {
    int status = 0;
    if (waitpid(qemu_, &status, WNOHANG) == qemu_) {
      // waitpid has already collected the process, so PowerOff must not wait for this id or signal
      // it.
      qemu_ = -1;
      ADD_FAILURE() << "QEMU ended at once: " << ReadFile(dir_ / "qemu.err");
      return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    // QEMU may not have made the socket yet; each try uses a new descriptor, so the failed one is
    // closed.
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void FreeDosTest::PowerOff() {
  // A second call ends here, so a test can power off to read its files and TearDown can call this
  // again.
  if (qemu_ <= 0) return;
  if (monitor_ >= 0) {
    const std::string quit = "quit\n";
    (void)!write(monitor_, quit.data(), quit.size());
  }
  const Clock::time_point start = Clock::now();
  int status = 0;
  while (waitpid(qemu_, &status, WNOHANG) == 0) {
    // QEMU gets 10 seconds to quit by itself before it is killed; the second waitpid then blocks
    // until the process is gone.
    if (Since(start) > QuitSeconds) {
      kill(qemu_, SIGKILL);
      waitpid(qemu_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  qemu_ = -1;
  if (monitor_ >= 0) close(monitor_);
  if (qmp_ >= 0) close(qmp_);
  monitor_ = qmp_ = -1;
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  // The image is read only after QEMU has ended, when nothing writes to it any more.
  if (!RunQuietly({"mcopy", "-n", "-o", "-i", image_.string(), "::*", out.string()}))
    ADD_FAILURE() << "mcopy could not take the files off " << image_;
}

std::string FreeDosTest::Get(const std::string& name) const { return ReadFile(dir_ / "out" / name); }

bool FreeDosTest::Has(const std::string& name) const { return fs::exists(dir_ / "out" / name); }

std::string FreeDosTest::Monitor(const std::string& command) {
  if (monitor_ < 0) return {};
  const std::string line = command + "\n";
  if (write(monitor_, line.data(), line.size()) != ssize_t(line.size())) return {};
  std::string got;
  // the monitor echoes the command, answers, and prompts again
  if (!ReadUntil(monitor_, Prompt, got, MonitorSeconds)) ADD_FAILURE() << "no answer to " << command;
  return got;
}

// The last number is how long sendkey holds the key down, in milliseconds.
void FreeDosTest::Key(const std::string& key) { Monitor("sendkey " + key + " 40"); }

void FreeDosTest::KeyEvents(const std::vector<std::pair<std::string, bool>>& events) {
  std::string list;
  // The pairs ("shift", true), ("a", true) become two event objects joined by a comma, sent in one
  // command so that their order holds.
  for (const auto& [key, down] : events)
    list += std::string(list.empty() ? "" : ", ") + "{\"type\": \"key\", \"data\": {\"down\": " +
            (down ? "true" : "false") + ", \"key\": {\"type\": \"qcode\", \"data\": \"" + key + "\"}}}";
  const std::string command = "{\"execute\": \"input-send-event\", \"arguments\": {\"events\": [" + list + "]}}\n";
  std::string got;
  // An error reply holds no "return", so a refused command runs into the timeout and is reported
  // with what came back.
  if (qmp_ < 0 || write(qmp_, command.data(), command.size()) != ssize_t(command.size()) ||
      !ReadUntil(qmp_, "\"return\"", got, MonitorSeconds))
    ADD_FAILURE() << "QMP did not take " << command << got;
}

void FreeDosTest::Type(const std::string& text) {
  for (char c : text) {
    const std::string name = KeyName(c);
    // A character without a key name fails the test, but the rest of the text is still typed.
    if (name.empty()) ADD_FAILURE() << "no key for '" << c << "'";
    else Key(name);
  }
}

std::string FreeDosTest::Memory(std::uint32_t address, std::size_t bytes, const std::string& file) {
  // the monitor takes a bare / for a division: the file's name quoted
  const fs::path path = dir_ / file;
  // Monitor returns at the next prompt, after the dump has been written, so the file can be read
  // at once.
  Monitor("pmemsave " + std::to_string(address) + " " + std::to_string(bytes) + " \"" + path.string() + "\"");
  return ReadFile(path);
}

Snapshot FreeDosTest::Screen() {
  // 0xB8000 is the colour text memory, 80 * 25 * 2 = 4,000 bytes for page 0; 0x400 is the BIOS
  // data area, so offset 0x49 below is address 0x449. The machine runs on between the two dumps,
  // so cells and cursor can be a moment apart.
  const std::string cells = Memory(0xB8000, Columns * Rows * 2, "vram.bin"), data = Memory(0x400, 256, "bda.bin");
  Snapshot s;
  // A missing or short dump gives an empty snapshot with ok false, and a polling caller simply
  // looks again.
  if (cells.size() != std::size_t(Columns * Rows * 2) || data.size() != 256) return last_ = s;
  auto at = [&](std::size_t i) { return std::uint8_t(data[i]); };
  s.mode = at(0x49);
  s.cols = Columns;
  s.rows = Rows;
  s.page = at(0x62);
  // The BIOS keeps position and shape as words with the low byte first: column before row, end
  // line before start line.
  s.cursorCol = at(0x50);
  s.cursorRow = at(0x51);
  s.cursorEnd = at(0x60);
  s.cursorStart = at(0x61);
  s.shiftKeys = at(0x17);
  s.cells = cells;
  s.ok = true;
  return last_ = s;
}

bool FreeDosTest::WaitFor(const std::function<bool(const Snapshot&)>& condition, double seconds) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    // The condition is tried before the clock, so it gets at least one look even with 0 seconds;
    // Screen also stores that look for Last.
    if (condition(Screen())) return true;
    if (Since(start) > seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool FreeDosTest::WaitForText(const std::string& text, double seconds) {
  // An empty snapshot has no rows, so it counts as text not yet there.
  return WaitFor([&](const Snapshot& s) { return RowWith(s, text) != 0; }, seconds);
}

std::string DosText(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

int RowWith(const Snapshot& s, const std::string& text) {
  // The text may stand anywhere in the row, but one that wraps onto the next row is not found.
  for (int r = 1; r <= s.rows; ++r)
    if (s.Chars(r).find(text) != std::string::npos) return r;
  return 0;
}
