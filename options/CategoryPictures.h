#pragma once
#include <string>
#include <string_view>

// The category pictures of the options dialog: an icon above the
// category's word, on a white (normal), light grey (hover) or blue-to-green
// (selected) ground, in three sizes. They are the "Image" resources
// BMP_<id>, where ids come in groups of three, one per size.

struct PictureSize {
    int width = 0, height = 0;
};

// 0 (96 x 72) for any factor but exactly 1.25 (1: 120 x 90) and exactly
// 1.5 (2: 144 x 108).
int CategoryPictureSizeIndex(float dpiX);
PictureSize CategoryPictureSize(float dpiX);

// French pictures only for the language exactly "French".
bool FrenchCategoryPictures(std::string_view language);

// The resource id of a category's picture in a state (CategoryPictureState)
// at the horizontal factor; Route and Options have one form for both
// languages. 0 for a category or state out of range.
int CategoryPictureId(int category, int state, float dpiX, bool french);
// "BMP_866" for 866.
std::wstring CategoryPictureName(int id);
