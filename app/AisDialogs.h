#pragma once
#include "dialogs/AisTargetDialog.h"

#include <map>
#include <string>

struct AisTarget;
struct NavData;
class LanguageStrings;

// What the shell writes into the two AIS windows: the target window (601)
// with every detail of the target SelectedAisMmsi, and the AIS list (602),
// sorted and refilled on the first call and then every tenth.

// The target window's value texts for `target` seen from the own boat at
// UTC day count `now`. Without a valid position the position, range,
// bearing and CPA texts are empty.
AisTargetTexts MakeAisTargetTexts(const AisTarget& target, const NavData& own, double now,
                                  const LanguageStrings& language);
// The CPA line of a target whose ComputeCpa ran; empty when it gave none.
std::wstring AisCpaText(const AisTarget& target);

extern int AisListRefreshCountdown;

// Both windows from `targets` (the live ones by MMSI), only while AisShown.
void RefreshAisDialogs(const std::map<std::uint32_t, AisTarget>& targets, const NavData& own, double now);
void RefreshAisDialogs();
// The [AIS] colours taken over and every live target coloured again.
void RecolorAisTargets();

// Dialogs 601 and 602, RefreshAisDialogs and the list's following of the
// selected target in the shell's hooks.
void InstallAisDialogs();
