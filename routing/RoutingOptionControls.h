#pragma once
#include <string>

struct RoutingConfig;
class LanguageStrings;

// The controls of the routing options page that the computation method
// decides, by dialog control id. The page gives access to its controls.
class RoutingPageControls {
public:
    virtual ~RoutingPageControls() = default;
    virtual void Show(int id, bool shown) = 0;
    virtual void Enable(int id, bool enabled) = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual void SetCaption(int id, const std::wstring& caption) = 0;
};

// Offers only the controls that apply to Method (0 and 1 the passage
// simulations, 2 the isochrone routing), TimestepAuto and Ellipse; any
// other method leaves the page as it is.
void ShowRoutingOptionControls(RoutingPageControls& page, const RoutingConfig& config,
                               const LanguageStrings& language);
