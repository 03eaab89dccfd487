#include "core/Crypt.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SystemUtilities.h"

#include <cstdlib>

// Secrets of the settings files go through the credential cipher, keyed on
// this machine. The number used when the machine has no id is the setting
// GreatCircle/CipherFallback (decimal, the same on every machine by default).
namespace {

std::string KeyText()
{
    unsigned long fallback = DefaultVolumeSerialFallback;
    if (!Settings.GreatCircle.CipherFallback.empty()) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(Settings.GreatCircle.CipherFallback.c_str(), &end, 10);
        if (end && *end == '\0' && value <= 0xFFFFFFFFul)
            fallback = value;
    }
    return CredentialKeyText(static_cast<unsigned int>(fallback));
}

Crypt& Cipher()
{
    static Crypt cipher;
    return cipher;
}

} // namespace

SettingsSecretCodec SecretCodec{
    [](std::string_view plain) { return Cipher().EncryptToHex(plain, KeyText()); },
    [](std::string_view stored) { return Cipher().DecryptFromHex(stored, KeyText()); },
};
