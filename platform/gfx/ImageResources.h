#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The program's built-in pictures (resources of type "Image"), looked up by
// name. Whoever embeds them registers them at start-up; the loaders of the
// render context read them from here.
namespace gfx {

void RegisterImageResource(const std::wstring& name, std::vector<uint8_t> bytes);
void UnregisterImageResource(const std::wstring& name);
// Empty when there is no resource of that name (or it has no bytes).
std::span<const uint8_t> FindImageResource(const std::wstring& name);

} // namespace gfx
