/*
 * Finds a dialog's functions by id in Hooks.Dialogs and calls the wanted one when it is filled.
 */
#include "app/DialogHooks.h"

#include "app/ShellHooks.h"
#include "core/ProgramLog.h"

#include <string>

namespace {

const DialogHook* Find(int id)
{
    const auto it = Hooks.Dialogs.find(id);
    return it == Hooks.Dialogs.end() ? nullptr : &it->second;
}

} // namespace

void OpenDialog(int id)
{
    const DialogHook* hook = Find(id);
    // An unknown id and an unfilled function are treated alike; only opening logs them, while
    // asking and closing stay silent.
    if (!hook || !hook->open) {
        ProgramLog::Line("Dialog " + std::to_string(id) + " is not available");
        return;
    }
    hook->open();
}

bool DialogIsOpen(int id)
{
    const DialogHook* hook = Find(id);
    return hook && hook->isOpen && hook->isOpen();
}

void CloseDialog(int id)
{
    if (const DialogHook* hook = Find(id); hook && hook->close)
        hook->close();
}
