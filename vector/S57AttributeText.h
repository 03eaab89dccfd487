#pragma once
// Attribute values of S-57 objects as the texts sailors read, with the
// meanings of enumerated values from the S-57 catalogue tables.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class S57Obj;
struct _S57attVal;

// The folder holding s57objectclasses.csv, s57attributes.csv and
// s57expectedinput.csv (Data/Enc of the program folder); empty until the
// chart start-up sets it.
extern std::filesystem::path S57DataFolder;

// The presentation library's depth unit.
enum S57DepthUnit : int32_t { PlibDepthFeet = 0, PlibDepthMetres = 1, PlibDepthFathoms = 2 };

// The meaning of an enumerated value of the attribute; empty when the
// tables lack it or are missing.
std::wstring GetS57AttributeDecode(std::string_view acronym, int value);

// "Light" for LIGHTS: the class's full name from the tables, else the
// acronym capitalised.
std::wstring GetS57ObjectClassName(std::string_view classAcronym);

// The display text of one value: integers "meaning(n)", reals with their
// unit, strings with the meanings of the numbers they list.
std::wstring GetAttributeValueText(const _S57attVal& value, std::string_view acronym, int32_t depthUnit);
// The same for the attribute at `index` (0-based) of the object.
std::wstring GetObjAttributeValueText(const S57Obj& obj, int index, std::string_view acronym, int32_t depthUnit);

// The acronym of the attribute at `index`, without its padding.
std::string AttributeAcronymAt(const S57Obj& obj, int index);

// The number a value text starts with, after its leading blanks (" 8 Nm"
// gives 8, "240°" 240); false, with `value` unchanged, when no finite
// number stands there.
bool ReadLeadingNumber(std::wstring_view text, double& value);
