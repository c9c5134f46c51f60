/*
 * Pins down which key presses and mouse buttons the host takes for history and reload, and which
 * it leaves alone. Keys go through key_action together with the full set of held modifiers,
 * buttons through mouse_button_action by number alone. Both answer with a PageAction, where None
 * means that the press is not the host's.
 */
#include <gtest/gtest.h>

#include "host/page_keys.hpp"

namespace nrv::host {
namespace {

// The values are positional: control, alt, shift, super. Reordering the fields of Modifiers would
// still compile but change what each constant presses.
constexpr Modifiers plain{};
constexpr Modifiers alt{false, true, false, false};
constexpr Modifiers control{true, false, false, false};
constexpr Modifiers shift{false, false, true, false};
constexpr Modifiers control_alt{true, true, false, false};
constexpr Modifiers alt_shift{false, true, true, false};
constexpr Modifiers control_shift{true, false, true, false};
constexpr Modifiers super{false, false, false, true};

// A shortcut counts only with exactly its own modifiers: Alt+Left goes back, while Ctrl+Alt+Left,
// with one more key held, gives None.
TEST(PageKeys, HistoryAndReloadAsInABrowserTab) {
    struct Row {
        const char* name;
        Key key;
        Modifiers modifiers;
        PageAction action;
    } rows[] = {
        {"Alt+Left", Key::Left, alt, PageAction::Back},
        {"Alt+Right", Key::Right, alt, PageAction::Forward},
        {"F5", Key::F5, plain, PageAction::Reload},
        {"Ctrl+R", Key::R, control, PageAction::Reload},
        // The page's own: a caret moves, a text is selected.
        {"Left", Key::Left, plain, PageAction::None},
        {"Right", Key::Right, plain, PageAction::None},
        {"Shift+Left", Key::Left, shift, PageAction::None},
        {"Ctrl+Left", Key::Left, control, PageAction::None},
        {"R", Key::R, plain, PageAction::None},
        {"Shift+R", Key::R, shift, PageAction::None},
        // The desktop's: workspaces and the like.
        {"Ctrl+Alt+Left", Key::Left, control_alt, PageAction::None},
        {"Alt+Shift+Right", Key::Right, alt_shift, PageAction::None},
        {"Super+Left", Key::Left, super, PageAction::None},
        {"Alt+F5", Key::F5, alt, PageAction::None},
        {"Ctrl+Shift+R", Key::R, control_shift, PageAction::None},
        {"Ctrl+Alt+R", Key::R, control_alt, PageAction::None},
        {"Alt+other", Key::Other, alt, PageAction::None},
        {"Ctrl+other", Key::Other, control, PageAction::None},
    };
    for (const auto& row : rows)
        EXPECT_EQ(key_action(row.key, row.modifiers), row.action) << row.name;
}

TEST(PageKeys, TheSideButtonsGoBackAndForward) {
    EXPECT_EQ(mouse_button_action(8), PageAction::Back);
    EXPECT_EQ(mouse_button_action(9), PageAction::Forward);
    // 7 and 10 lie right beside the two accepted buttons, so a range one too wide on either side
    // fails here.
    for (unsigned button : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u})
        EXPECT_EQ(mouse_button_action(button), PageAction::None) << button;
}

} // namespace
} // namespace nrv::host
