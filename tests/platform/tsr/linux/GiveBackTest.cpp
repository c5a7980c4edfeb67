// The give-back as a terminal takes it: the child's output, then the bytes
// built from the host's model, fed into a model standing for the terminal.
#include "platform/tsr/linux/GiveBack.h"

#include <gtest/gtest.h>

#include <string>

namespace termhost {
namespace {

using termmodel::ScreenModel;

struct Case {
  const char* what;
  const char* child;
};

const Case kCases[] = {
    {"kitty pushes on both screens, the alternate shown", "\x1b[=5u\x1b[>1u\x1b[?1049h\x1b[>1u\x1b[>3u"},
    {"kitty flags left on the alternate screen, the main shown", "\x1b[?1049h\x1b[>1u\x1b[=7u\x1b[?1049l"},
    {"kitty flags set without a push", "\x1b[=9u"},
    {"titles pushed", "\x1b[22;0t\x1b]2;child\x07\x1b[22;2t\x1b[22;1t\x1b[22;1t"},
    {"an unfinished CSI", "\x1b[?1049h\x1b[?25l\x1b[12;"},
};

TEST(GiveBack, LeavesNoKeyFlagsNorTitlesPushed) {
  for (const Case& c : kCases) {
    ScreenModel host(5, 20), terminal(5, 20);
    host.Feed(c.child);
    terminal.Feed(c.child);
    GiveBackBytes g;
    BuildGiveBack(host, {}, g);
    terminal.Feed(g.bytes, g.size);
    for (bool alt : {false, true}) {
      const termmodel::KittyKeyStack k = terminal.KittyKeys(alt);
      EXPECT_EQ(k.flags, 0) << c.what << (alt ? " (alternate)" : " (main)");
      EXPECT_EQ(k.depth, 0) << c.what << (alt ? " (alternate)" : " (main)");
    }
    EXPECT_EQ(terminal.TitlesPushed().titles, 0) << c.what;
    EXPECT_EQ(terminal.TitlesPushed().icons, 0) << c.what;
    EXPECT_FALSE(terminal.GetModes().altScreen) << c.what;
    EXPECT_TRUE(terminal.GetCursor().visible) << c.what;
    EXPECT_TRUE(terminal.InGround()) << c.what;
  }
}

// Ours were pushed on the screen shown while the bar was up: popped there,
// before the child's.
TEST(GiveBack, OwnKittyPushPoppedFirst) {
  ScreenModel host(5, 20);
  host.Feed("\x1b[>1u\x1b[?1049h\x1b[>2u");
  GiveBackBytes g;
  BuildGiveBack(host, {false, true}, g);
  const std::string bytes(g.bytes, g.size);
  const std::size_t own = bytes.find("\x1b[<u"), child = bytes.find("\x1b[<1u"),
                    leave = bytes.find("\x1b[?1049l"), main = bytes.rfind("\x1b[<1u");
  ASSERT_NE(own, std::string::npos);
  EXPECT_LT(own, child);
  EXPECT_LT(child, leave);
  EXPECT_LT(leave, main);
}

}  // namespace
}  // namespace termhost
