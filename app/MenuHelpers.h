#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/ui/PopupMenu.h"

#include <string>

// The items of the map's pop-up menus with their pictures: the 13 x 13
// bitmap resources "BMP_<id>" (Data/Images).

// A string item with the picture stretched to (int)(13 x DpiX) by
// (int)(13 x DpiY) pixels, shown for both check states.
void AppendBitmapMenuItem(ui::MenuModel& menu, int bitmap, std::wstring text, int id);

// The title: an item of command 0 with the picture as it is (13 x 13),
// inserted first, then a separator at the end (on an empty menu the
// separator follows the title).
void InsertMenuTitle(ui::MenuModel& menu, int bitmap, std::wstring text);

// The picture of a resource at width x height pixels (averaged as the
// desktop's stretch does); empty when the resource is missing or broken.
gfx::Bitmap MenuPicture(int bitmap, int width, int height);
