#pragma once
// The map window with the mouse and command handlers installed, the
// English language and the menu pictures loaded, every message box and
// dialog recorded instead of shown. Commands, keys and right clicks go
// through MainWndProc as records.
#include "MapMouseFixture.h"

#include "app/MapCommands.h"
#include "core/LanguageTable.h"
#include "platform/ui/MessageBox.h"
#include "render/ImageFolder.h"

#include <string>
#include <vector>

class MapCommandsTest : public MapMouseTest {
protected:
    void SetUp() override
    {
        MapMouseTest::SetUp();
        InstallMapCommands();
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        RegisterImageFolder(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Images");
        ui::SetMessageBoxHandler([this](const std::wstring& caption, const std::wstring& text, ui::BoxKind) {
            boxes_.push_back({caption, text});
            return int(ui::BoxOk);
        });
        DefineSwitches = DebugSwitches();
        LiveMode = false;
        window_.menus.clear();
        window_.menuChoice = 0;
        SailToRemove.clear();
        Settings.Routing.Number = 0;
    }
    void TearDown() override
    {
        ui::SetMessageBoxHandler({});
        MapMouseTest::TearDown();
    }

    void Command(int id)
    {
        ui::UiMessage m;
        m.kind = ui::MessageKind::Command;
        m.id = id;
        MainWndProc(m);
    }
    std::intptr_t Key(int key, unsigned keys = 0)
    {
        ui::UiMessage m;
        m.kind = ui::MessageKind::KeyDown;
        m.id = key;
        m.keys = keys;
        return MainWndProc(m);
    }
    void RightClick(int x, int y) { Send(ui::MessageKind::RightButtonDown, x, y, ui::KeyRightButton); }

    // The dialog's opener records its id in dialogs_ (and runs `then`).
    void RecordDialog(int id, std::function<void()> then = {})
    {
        Hooks.Dialogs[id].open = [this, id, then] {
            dialogs_.push_back(id);
            if (then)
                then();
        };
    }
    // The last menu shown, or an empty one.
    ui::MenuModel LastMenu() const { return window_.menus.empty() ? ui::MenuModel() : window_.menus.back(); }

    struct Box {
        std::wstring caption, text;
    };
    std::vector<Box> boxes_;
    std::vector<int> dialogs_;
};
