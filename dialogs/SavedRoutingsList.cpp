/*
 * Fills the list box from the routing files on disk, adding to whatever entries the box already
 * holds.
 */
#include "dialogs/SavedRoutingsList.h"

#include "core/Configuration.h"
#include "core/DataFolderFiles.h"

#include <wx/listbox.h>

#include <string>
#include <vector>

void FillSavedRoutingsList(wxListBox& list)
{
    std::vector<std::wstring> names;
    ListRoutingFiles(RoutingsFolder, names);
    for (const auto& name : names)
        list.Append(wxString(name));
}
