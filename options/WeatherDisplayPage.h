#pragma once

class wxWindow;

// The weather display page (template 727): intensities, arrows, the weather
// opacity, the GRIB housekeeping switches and the Great Circle account
// button, which runs dialog 613 and sets [GreatCircle] Provider from the
// account it leaves.
wxWindow* MakeWeatherDisplayPage(wxWindow* parent);

// After dialog 613: the provider the account's validity gives (1 with a
// valid account, else 0), written when it changed.
void ProviderAfterAccountDialog();
