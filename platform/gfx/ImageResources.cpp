/*
 * Keeps named byte blocks in one process-wide map; registering a name again replaces its bytes,
 * and a lookup returns a view into the map, valid until that name is registered again or removed.
 */
#include "platform/gfx/ImageResources.h"

#include <map>

namespace gfx {
namespace {
std::map<std::wstring, std::vector<uint8_t>>& Registry()
{
    static std::map<std::wstring, std::vector<uint8_t>> registry;
    return registry;
}
} // namespace

void RegisterImageResource(const std::wstring& name, std::vector<uint8_t> bytes)
{
    Registry()[name] = std::move(bytes);
}

void UnregisterImageResource(const std::wstring& name) { Registry().erase(name); }

std::span<const uint8_t> FindImageResource(const std::wstring& name)
{
    auto it = Registry().find(name);
    if (it == Registry().end())
        return {};
    return it->second;
}

} // namespace gfx
