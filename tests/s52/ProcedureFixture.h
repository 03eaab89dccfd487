#pragma once
// Calling conditional procedures on objects in tests: the authored library,
// a look-up record of the class the procedure is reached through, and
// expected texts with "|" standing for the unit separator.
#include "s52/ConditionalSymbology.h"
#include "s52/S52plib.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

// The program's own library from Data/Enc, loaded once.
inline S52plib& AuthoredLibrary()
{
    static const std::unique_ptr<S52plib> lib =
        std::make_unique<S52plib>(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data/Enc/S52RAZDS.RLE", false);
    return *lib;
}

// "|" marks the unit separator in expected texts.
inline std::string Sep(std::string text)
{
    std::replace(text.begin(), text.end(), '|', UnitSeparator);
    return text;
}

// The procedure's text for the object, "<none>" for no instruction; the
// look-up record carries `lupClass` (the object's class when empty).
inline std::string CallProcedure(ConditionalProcedure procedure, S57Obj& obj, const std::string& lupClass = "")
{
    LUPrec lup;
    const std::string acronym = lupClass.empty() ? obj.class_acronym : lupClass;
    std::memcpy(lup.className.data(), acronym.data(), std::min<std::size_t>(acronym.size(), 6));
    ObjRazRules rules;
    rules.LUP = &lup;
    rules.obj = &obj;
    const std::string text = procedure(AuthoredLibrary(), rules);
    return text.empty() ? "<none>" : text;
}

// Sets mariner parameters for one test and puts the old values back.
class MarinerParamsScope {
public:
    MarinerParamsScope() { std::copy(std::begin(MarinerParams), std::end(MarinerParams), saved_); }
    ~MarinerParamsScope() { std::copy(std::begin(saved_), std::end(saved_), MarinerParams); }
    MarinerParamsScope& Set(int index, double value)
    {
        MarinerParams[index] = value;
        return *this;
    }

private:
    double saved_[16];
};
