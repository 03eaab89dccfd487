#pragma once
#include <filesystem>

class wxWindow;

// The route page (template 735): the user route opened, saved, deleted,
// shown from the Routes folder's list and converted into a barrier or a
// traffic-separation file; the land check, the snapping, the great-circle
// segment and the route's thickness.
wxWindow* MakeRoutePage(wxWindow* parent);

// "-> Map" with a GPX file of the routes: the file is read first; a file
// that gives no route leaves the route as it is (false).
bool ShowRouteFile(const std::filesystem::path& file);
