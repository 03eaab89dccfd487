/*
 * Prepares what a first run needs: the data folder, the initial settings files, the language and
 * the texts shown to the user. PrepareDataFolder returns an already configured folder untouched
 * and otherwise fills in what is lacking without replacing existing files. UserLocaleName shapes
 * the environment's locale into the form that LanguageForLocale compares.
 */
#include "app/FirstRun.h"

#include "core/DataFolderFiles.h"
#include "platform/Folders.h"
#include "platform/Ini.h"

#include <cstdlib>
#include <string>
#include <system_error>

std::filesystem::path PrepareDataFolder(const std::filesystem::path& programFolder)
{
    std::error_code ec;
    // Config.ini is the mark of a completed folder: a folder that is found but lacks it keeps its
    // place and goes through the steps below.
    std::filesystem::path data = FindDataFolder();
    // A folder the program has never run in (one the user made to put GRIB
    // files in first, say) is completed as on a first run.
    if (!data.empty() && std::filesystem::exists(data / "Config" / "Config.ini", ec))
        return data;
    // Only when no folder was found at all is a new one placed under Documents.
    if (data.empty())
        data = folders::Documents() / "Corvane";
    // Folders that exist already are no error here, and a failure on one does not stop the others.
    for (const char* sub : {"Config", "Gribs", "Polars", "Routes", "Marks", "Tss", "Barriers", "Routings", "Param",
                            "Traces", "Scans", "Boats", "Sails", "Bathy", "Races"})
        std::filesystem::create_directories(data / sub, ec);
    // Config is the one folder required to go on, since the settings files are written there; an
    // empty path tells the caller it could not be made.
    if (!std::filesystem::is_directory(data / "Config", ec))
        return {};
    // Config.ini starts with the program's version keys (the help page and
    // the about box show them); Define.ini starts empty.
    struct Initial { const char* file; std::string text; };
    for (const Initial& f : {Initial{"Config.ini", FirstRunVersionKeys()}, Initial{"Define.ini", ""}}) {
        const std::filesystem::path path = data / "Config" / f.file;
        // An existing file keeps its contents, so a half-prepared folder does not lose settings
        // already in it.
        if (!std::filesystem::exists(path, ec))
            ini::ReplaceFile(path, f.text);  // the owner's alone, as every settings file
    }
    struct Shipped { const char* from; const char* to; };
    // If the shipped folder cannot be opened, the error code form gives an empty iteration and
    // nothing is copied. Files of the same name in the user's folder are kept through
    // skip_existing.
    for (const Shipped& s : {Shipped{"Polars", "Polars"}, Shipped{"Sails", "Sails"}})
        for (const auto& entry : std::filesystem::directory_iterator(programFolder / "Data" / s.from, ec))
            if (entry.is_regular_file(ec))
                std::filesystem::copy_file(entry.path(), data / s.to / entry.path().filename(),
                                           std::filesystem::copy_options::skip_existing, ec);
    return data;
}

std::string FirstRunVersionKeys()
{
    return std::string("[Version]\r\nName=Corvane\r\nVersion=") + CORVANE_VERSION + "\r\nBuild=" +
           std::to_string(CORVANE_BUILD) + "\r\nBeta=\r\n";
}

std::string LanguageForLocale(std::string_view name)
{
    struct Pair { const char* locale; const char* language; };
    static const Pair pairs[] = {{"fr-FR", "French"}, {"fr-BE", "French"}, {"fr-LU", "French"}, {"fr-CA", "French"},
                                 {"nl-NL", "Dutch"},  {"es-ES", "Spanish"}, {"gl-ES", "Spanish"}};
    // The whole name has to match: "fr-BE" gives French, but "fr" or "fr-CH" falls through to
    // English.
    for (const Pair& p : pairs)
        if (name == p.locale)
            return p.language;
    return "English";
}

std::string UserLocaleName()
{
    const char* value = nullptr;
    // A variable that is set but empty is passed over: with LC_ALL empty, LC_MESSAGES unset and
    // LANG "nl_NL.UTF-8", LANG is used. If none has text the name ends up empty, which
    // LanguageForLocale answers with English.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if ((value = std::getenv(variable)) && *value)
            break;
    std::string name = value ? value : "";
    // Also cuts a modifier, so "es_ES@euro" becomes "es_ES"; without either mark the whole name is
    // kept.
    name = name.substr(0, name.find_first_of(".@"));  // "fr_FR.UTF-8" -> "fr_FR"
    // LanguageForLocale compares names with a hyphen, so "fr_FR" has to become "fr-FR".
    for (char& c : name)
        if (c == '_')
            c = '-';
    return name;
}

std::wstring DisclaimerText(bool french)
{
    if (french)
        return L"Ce logiciel est fourni \u00ABtel quel\u00BB, sans garantie d'aucune sorte, explicite ou implicite, "
               L"notamment de qualit\u00E9 marchande, d'ad\u00E9quation \u00E0 un usage particulier ou d'exactitude "
               L"des donn\u00E9es. Les auteurs ne sauraient \u00EAtre tenus responsables d'aucun dommage "
               L"r\u00E9sultant de son utilisation.\n\n"
               L"CORVANE NE REMPLACE AUCUNE COMP\u00C9TENCE DU SKIPPER. EN MER, LE SKIPPER A LA RESPONSABILIT\u00C9 "
               L"ULTIME DE L'\u00C9QUIPAGE ET DU BATEAU ... PAS CORVANE.\n\n"
               L"Acceptez vous ces conditions ?";
    return L"This software is provided \"as is\", without warranty of any kind, express or implied, including "
           L"merchantability, fitness for a particular purpose and the accuracy of its data. In no event shall "
           L"the authors be liable for any damage arising from its use.\n\n"
           L"CORVANE IS NOT TO REPLACE ANY SKILL OF THE SKIPPER. AT SEA, THE SKIPPER HAS THE ULTIMATE "
           L"RESPONSIBILITY OF THE CREW AND THE BOAT ... NOT CORVANE.\n\n"
           L"Do you accept these conditions?";
}

std::wstring MainBarHelpText(bool french)
{
    // As with the disclaimer, there are two texts only: a user of any other language reads the
    // English one.
    if (french)
        return L"Les ic\u00F4nes de la barre principale peuvent avoir 3 fonctions : \n\n"
               L"1) Clic gauche pour s\u00E9lectionner,\n\n"
               L"2) Clic droit pour les options ou changer l'affichage,\n\n"
               L"3) Molette de la souris pour changer de vent, de vagues, de courant ou de cartes.\n"
               L"+++ Veuillez vous r\u00E9f\u00E9rer au manuel +++";
    return L"The main bar icons may have 3 functions: \n\n"
           L"1) Left click to select,\n\n"
           L"2) Right click for options or change display,\n\n"
           L"3) Mouse Wheel to change wind, waves, current or charts.\n"
           L"+++ Please refer to the manual +++";
}
