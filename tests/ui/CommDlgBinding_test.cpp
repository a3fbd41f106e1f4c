/*
 * Drives CommDlgBindings through MapControls, a CommDlgControlAccess that keeps control state in
 * standard containers, so ApplyEnabling, ShowAll and TakeAll run without a window. Enabling turns
 * the enable callback into a map by control id. The tests set check states and texts on the map,
 * then read back which controls enabling turns on and what TakeAll writes into SaltaroSettings.
 */
#include "ui/CommDlgBinding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/CommDlgControlTable.h"

// The conditions dialog's binding rows on controls held in maps: which fields the enabling
// rules and OK reach, and that every control of the template has its field.

namespace {

using Ids = CommDlgControlTable;

// A check box counts as checked only while its id is in checked, and a control never written reads
// as empty text or list index -1.
class MapControls : public CommDlgControlAccess {
public:
    std::string Text(int id) const override {
        const auto found = texts.find(id);
        return found == texts.end() ? std::string() : found->second;
    }
    void SetText(int id, const std::string& text) override { texts[id] = text; }
    bool IsChecked(int id) const override { return checked.count(id) != 0; }
    void SetChecked(int id, bool on) override {
        if (on) {
            checked.insert(id);
        } else {
            checked.erase(id);
        }
    }
    int ListIndex(int id) const override {
        const auto found = lists.find(id);
        return found == lists.end() ? -1 : found->second;
    }
    // Keeps only the selected index; the entries are dropped, and the tests read lists only
    // through ListIndex.
    void SetList(int id, const std::vector<std::string>& /*entries*/, int index) override {
        lists[id] = index;
    }

    std::map<int, std::string> texts;
    std::set<int> checked;
    std::map<int, int> lists;
};

// Collects each enable call by id; reading through operator[] an id the callback never reported
// yields false.
std::map<int, bool> Enabling(const MapControls& controls) {
    std::map<int, bool> enabled;
    CommDlgBindings::ApplyEnabling(controls, [&](int id, bool on) { enabled[id] = on; });
    return enabled;
}

TEST(CommDlgBindings, EveryControlOfTheTemplateHasItsField) {
    std::set<int> bound;
    for (const CommDlgBinding& row : CommDlgBindings::Rows()) {
        // Each bound id must exist in the template and appear in only one row; insert's second is
        // false for an id seen before.
        for (int id : row.ids) {
            EXPECT_NE(Ids::Find(id), nullptr) << "bound id " << id << " is not in the template";
            EXPECT_TRUE(bound.insert(id).second) << "id " << id << " is bound twice";
        }
    }
    for (const CommDlgControl& control : Ids::Controls()) {
        // Controls with a non-negative id, other than buttons and kPortList, must each be bound
        // exactly once.
        const bool addressed = control.id >= 0 && control.kind != CommDlgControl::Kind::kButton &&
                               control.id != Ids::kPortList;
        if (addressed) {
            EXPECT_EQ(bound.count(control.id), 1u) << "control " << control.id << " has no field";
        }
    }
}

// A control is enabled while its parent is checked and enabled itself, down the chain.
TEST(CommDlgBindings, EnablingFollowsTheParentChain) {
    MapControls controls;
    // kStatistics and GraphCheck(0) stay unchecked here, so their descendants read off even where
    // their own parents are checked.
    controls.checked = {Ids::kMeasuredType, Ids::kSort, Ids::kByTime, Ids::GraphManual(0)};
    std::map<int, bool> enabled = Enabling(controls);
    EXPECT_FALSE(enabled[Ids::kListRowCount]) << "statistics off";
    EXPECT_FALSE(enabled[Ids::kSortItem]) << "statistics off, two levels up";
    EXPECT_FALSE(enabled[Ids::GraphLower(0)]) << "graph off";
    EXPECT_FALSE(enabled[Ids::kMeasureCount]);
    EXPECT_TRUE(enabled[Ids::kMeasureTime]);

    controls.checked.insert({Ids::kStatistics, Ids::GraphCheck(0)});
    enabled = Enabling(controls);
    EXPECT_TRUE(enabled[Ids::kListRowCount]);
    EXPECT_TRUE(enabled[Ids::kSortItem]);
    EXPECT_TRUE(enabled[Ids::GraphLower(0)]);
    EXPECT_TRUE(enabled[Ids::GraphUpper(0)]);
    EXPECT_FALSE(enabled[Ids::GraphLower(1)]);

    // With kStatistics on, unchecking only kSort still turns kSortItem off.
    controls.checked.erase(Ids::kSort);
    EXPECT_FALSE(Enabling(controls)[Ids::kSortItem]);
}

// A field whose parent is off is not taken: its bad entry says nothing, and the setting keeps
// its value. The pitch is taken all the same.
TEST(CommDlgBindings, OkTakesOnlyTheFieldsThatAreOn) {
    SaltaroSettings settings;
    settings.subjectName = "山田";
    MapControls controls;
    // ShowAll first fills every control from the settings, so only the fields changed below differ
    // from them.
    CommDlgBindings::ShowAll(settings, controls);
    controls.checked.erase(Ids::kMetronome);
    controls.texts[Ids::kRhythmValue] = "0";
    controls.SetChecked(Ids::kPitchHigh, false);
    controls.SetChecked(Ids::kPitchLow, true);
    const uint32_t rhythm = settings.rhythmValue;
    // An empty string means no error: with kMetronome off the rhythm text "0" is not read, and
    // with only kPitchLow checked the pitch pair gives toneType 1.
    EXPECT_EQ(CommDlgBindings::TakeAll(settings, controls), "");
    EXPECT_EQ(settings.rhythmValue, rhythm);
    EXPECT_FALSE(settings.metronomeFlag);
    EXPECT_EQ(settings.toneType, 1);

    controls.checked.insert(Ids::kMetronome);
    // Re-checking kMetronome makes TakeAll read the rhythm field and return its error text.
    EXPECT_EQ(CommDlgBindings::TakeAll(settings, controls), "リズム値が正しくありません。");
}

}  // namespace
