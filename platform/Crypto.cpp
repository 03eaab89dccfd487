/*
 * Computes MD5 digests, RC4 output and random bytes with OpenSSL. GetLibrary makes the shared
 * library context and fetches both algorithms once; a step that fails leaves a null pointer, which
 * Md5 and Rc4 turn into an empty result. Their working contexts sit in unique_ptr, so each return
 * path frees them.
 */
#include "platform/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace crypto {
namespace {

// One library context with the default and legacy providers, made on first
// use and kept for the life of the process.
struct Library {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* rc4 = nullptr;
    EVP_MD* md5 = nullptr;
};

const Library& GetLibrary()
{
    static Library library;
    static std::once_flag once;
    std::call_once(once, [] {
        library.context = OSSL_LIB_CTX_new();
        if (!library.context)
            return;
        // Loading a provider by name stops OpenSSL from falling back on the default one, so both
        // are loaded. If legacy is missing, only the RC4 fetch gives null and MD5 still works.
        OSSL_PROVIDER_load(library.context, "default");
        OSSL_PROVIDER_load(library.context, "legacy");
        library.md5 = EVP_MD_fetch(library.context, "MD5", nullptr);
        library.rc4 = EVP_CIPHER_fetch(library.context, "RC4", nullptr);
    });
    return library;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

} // namespace

std::optional<Md5Digest> Md5(std::span<const std::uint8_t> data)
{
    const Library& library = GetLibrary();
    if (!library.md5)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    Md5Digest digest{};
    unsigned int length = 0;
    if (!context || !EVP_DigestInit_ex2(context.get(), library.md5, nullptr)
        || !EVP_DigestUpdate(context.get(), data.data(), data.size())
        || !EVP_DigestFinal_ex(context.get(), digest.data(), &length) || length != digest.size())
        return std::nullopt;
    return digest;
}

std::optional<std::vector<std::uint8_t>> Rc4(std::span<const std::uint8_t> key,
                                             std::span<const std::uint8_t> data)
{
    const Library& library = GetLibrary();
    if (!library.rc4 || key.empty() || key.size() > 256)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    // The cipher is set first without a key, then the key length, then the key. With the key in
    // the first call, RC4's default length of 16 bytes would be read whatever the span's size.
    if (!context || !EVP_CipherInit_ex2(context.get(), library.rc4, nullptr, nullptr, 1, nullptr)
        || !EVP_CIPHER_CTX_set_key_length(context.get(), static_cast<int>(key.size()))
        || !EVP_CipherInit_ex2(context.get(), nullptr, key.data(), nullptr, 1, nullptr))
        return std::nullopt;

    std::vector<std::uint8_t> out(data.size());
    // EVP lengths are ints: feed the data in slices below that limit.
    std::size_t done = 0;
    // The context keeps its place in the key stream, so the slices join into one result. Empty
    // data skips the loop and gives an empty vector, not nullopt.
    while (done < data.size()) {
        const int slice = static_cast<int>(std::min<std::size_t>(data.size() - done, 1 << 30));
        int written = 0;
        if (!EVP_CipherUpdate(context.get(), out.data() + done, &written, data.data() + done, slice)
            || written != slice) {
            // Output already written is wiped before the buffer is released.
            Cleanse(out.data(), out.size());
            return std::nullopt;
        }
        done += static_cast<std::size_t>(slice);
    }
    return out;
}

bool RandomBytes(std::span<std::uint8_t> out)
{
    if (out.empty())
        return true;
    // Only 1 means success; failure can be 0 or -1, so a test for non-zero would not do.
    return RAND_bytes_ex(GetLibrary().context, out.data(), out.size(), 0) == 1;
}

void Cleanse(void* data, std::size_t size)
{
    if (data && size)
        OPENSSL_cleanse(data, size);
}

} // namespace crypto
