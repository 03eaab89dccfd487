/*
 * Answers look-up queries from an in-memory map of classes, so that charts can be tested without a
 * presentation library. Add registers a class, FindLUP turns it into a record for the kind asked
 * for, and Traits reads that record back. The style, loaded and hash answers are plain public
 * fields that a test can set directly.
 */
#pragma once
// A small look-up table standing in for the presentation library's.
#include "s52/S52Records.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class TestLookups : public S57LookupSource {
public:
    // Every kind of look-up for the class, with this priority character.
    void Add(const std::string& acronym, char priority = '5', int category = 'S')
    {
        classes[acronym] = {priority, category};
    }
    LUPrec* FindLUP(int kind, const S57Obj& nameObj, const S57Obj&, bool) override
    {
        const auto it = classes.find(nameObj.class_acronym);
        if (it == classes.end()) return nullptr;
        // Made once for each class and kind and then reused, so a repeated query returns the same
        // pointer. A later Add with another priority does not change a record already made.
        auto& record = records[{it->first, kind}];
        if (!record) {
            record = std::make_unique<LUPrec>();
            record->displayPriority = it->second.first;
            record->tableKind = kind;
            record->DISC = it->second.second;
        }
        return record.get();
    }
    // Counts the call in compiled and reports 1 each time; no rules are built.
    int CompileLUPRules(LUPrec*, S57Obj&) override { return ++compiled, 1; }
    LookupTraits Traits(const LUPrec& lup) const override
    {
        return {lup.DISC, lup.displayPriority, lup.tableKind};
    }
    int SymbolStyle() const override { return symbolStyle; }
    int BoundaryStyle() const override { return boundaryStyle; }
    bool Loaded() const override { return loaded; }
    uint32_t StateHash() const override { return stateHash; }
    void SetColourScheme(const std::wstring& name) override { scheme = name; }

    int symbolStyle = 'R', boundaryStyle = 'N', compiled = 0;
    bool loaded = true;
    uint32_t stateHash = 0;
    std::wstring scheme;
    std::map<std::string, std::pair<char, int>> classes;
    std::map<std::pair<std::string, int>, std::unique_ptr<LUPrec>> records;
};

// Every class has a look-up: it is added at its first query.
class AnyLookups : public TestLookups {
public:
    LUPrec* FindLUP(int kind, const S57Obj& obj, const S57Obj& attrObj, bool flag) override
    {
        if (!classes.contains(obj.class_acronym)) Add(obj.class_acronym);
        return TestLookups::FindLUP(kind, obj, attrObj, flag);
    }
};
