#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// The user's data folder: the one FindDataFolder finds, or, on a machine
// that has none, <Documents>/Corvane made with its folders,
// Config/Config.ini holding the version keys, an empty Config/Define.ini,
// and the shipped default polar and sail set copied into Polars and Sails. Empty when it cannot be made.
std::filesystem::path PrepareDataFolder(const std::filesystem::path& programFolder);

// The [Version] section of the first run's Config.ini: the program's name,
// version and build (CRLF lines).
std::string FirstRunVersionKeys();

// The first run's language for a locale name written as "fr-FR": French
// for fr-FR, fr-BE, fr-LU, fr-CA; Dutch for nl-NL; Spanish for es-ES and
// gl-ES; English for any other (names compared exactly).
std::string LanguageForLocale(std::string_view localeName);
// The user's locale as "ll-CC", from LC_ALL, LC_MESSAGES or LANG.
std::string UserLocaleName();

// The first run's no-warranty text and the help on the main bar's icons.
std::wstring DisclaimerText(bool french);
std::wstring MainBarHelpText(bool french);
