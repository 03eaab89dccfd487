/*
 * Works out a picture's resource id by taking the id of its smallest size from a table by
 * category, state and language and adding a size index of 0 to 2.
 */
#include "options/CategoryPictures.h"

#include "options/OptionsState.h"

namespace {

// First id of each group of three sizes: [category][state] English, French.
struct PictureIds {
    int english, french;
};
constexpr PictureIds kPictures[OptionsCategoryCount][3] = {
    {{866, 869}, {872, 875}, {878, 881}},  // Forecasts / Prévisions
    {{931, 934}, {937, 940}, {943, 946}},  // Routing / Routage
    {{920, 920}, {923, 923}, {926, 926}},  // Route
    {{812, 815}, {818, 821}, {824, 827}},  // Boat / Bateau
    {{834, 837}, {840, 843}, {846, 849}},  // Chart / Carte
    {{900, 900}, {903, 903}, {906, 906}},  // Options
};

} // namespace

int CategoryPictureSizeIndex(float dpiX)
{
    // Exact comparison works because a float holds 1.25 and 1.5 without rounding; a factor of 1.75
    // or 2 falls through to index 0.
    if (dpiX == 1.5f)
        return 2;
    if (dpiX == 1.25f)
        return 1;
    return 0;
}

PictureSize CategoryPictureSize(float dpiX)
{
    static constexpr PictureSize sizes[3] = {{96, 72}, {120, 90}, {144, 108}};
    return sizes[CategoryPictureSizeIndex(dpiX)];
}

bool FrenchCategoryPictures(std::string_view language) { return language == "French"; }

int CategoryPictureId(int category, int state, float dpiX, bool french)
{
    if (category < 0 || category >= OptionsCategoryCount || state < 0 || state > 2)
        return 0;
    const PictureIds& ids = kPictures[category][state];
    // Category 3, state 1, French at factor 1.25 gives 821 + 1 = 822.
    return (french ? ids.french : ids.english) + CategoryPictureSizeIndex(dpiX);
}

std::wstring CategoryPictureName(int id) { return L"BMP_" + std::to_wstring(id); }
