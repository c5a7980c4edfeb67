// What `numtrap --help` adds to the usage text on the terminal host: the hot
// keys of this host, the bar's keys, the files and the variables. The hot
// keys are named here and in HotKeyHint.cpp's lines, nowhere else in the
// host.
#include "platform/tsr/Kit.h"

namespace {

constexpr std::string_view HelpLines[] = {
    "",
    "NUMTRAP stays resident over a new shell in this terminal and logs the",
    "telephone numbers you pick from the screen to the log file.",
    "",
    "Hot keys:",
    "  Ctrl+Shift+A   opens the bar where the terminal reports Ctrl with Shift",
    "                 (xterm, foot, WezTerm, mintty, iTerm2; tmux in xterm set",
    "                 up as man numtrap tells); either Shift works",
    "  Ctrl+\\         opens the bar in every terminal (tmux as it comes, GNU screen,",
    "                 kitty, VTE terminals, the Linux console)",
    "  Where Ctrl+Shift+A cannot arrive, a line after the banner names the key.",
    "",
    "Keys of the bar:",
    "  Enter          save the highlighted number, with a description",
    "  F10            save it with the rest of its row as the description",
    "  a letter       save it with a description that starts with that letter",
    "  a digit        type a number of ten digits, then a description",
    "  Up, Down       previous, next number (Left, Right as well)",
    "  F1             a help line",
    "  F5             another log file",
    "  F6             another default area code",
    "  Esc            close the bar (in a field: abandon it, nothing logged)",
    "  Alt-X          remove NUMTRAP from memory",
    "",
    "Files:",
    "  NUMTRAP.DAT    the city table, read from the current folder: copy the",
    "                 sample there (/usr/share/numtrap from the package)",
    "  log file       text, one line per saved number; made with its header",
    "  local data file  the exchanges that are a local call, made with pfxtool",
    "",
    "Environment:",
    "  SHELL          the shell to run (else /bin/sh)",
    "  NO_COLOR       the bar in inverse video",
    "  NUMTRAP_SOCKET set in that shell: how a second start finds this copy",
    "  XDG_RUNTIME_DIR, TMPDIR, XDG_CACHE_HOME  where the copies' sockets are",
    "",
    "  -h, --help, /?  this text;  -V, --version  the version",
    "",
    "More: man numtrap",
};

}  // namespace

// The count comes from the array's size, so a line added to or taken from the table needs no
// change here. The array and its literals last as long as the program, so the result may be kept.
KitHelp KitHelpPage() { return {HelpLines, sizeof HelpLines / sizeof HelpLines[0]}; }
