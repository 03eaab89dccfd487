// The two CM93 dictionary files from one input: byte 0 picks the attribute
// file's layout, the next two the length of the object-class file, the rest
// is the attribute file.
#include "fuzz/FuzzSupport.h"
#include "vector/CM93Dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    const bool attrlut = in.Byte() & 1;
    const std::size_t classBytes = std::min<std::size_t>(in.Byte() | (in.Byte() << 8), in.Size());
    const std::string_view rest = in.Rest();
    const std::filesystem::path folder = fuzz::FreshScratchFolder("dict");
    fuzz::WriteScratch("dict/CM93OBJ.DIC", rest.substr(0, classBytes));
    fuzz::WriteScratch(attrlut ? "dict/ATTRLUT.DIC" : "dict/CM93ATTR.DIC", rest.substr(classBytes));
    CM93Dictionary dict;
    if (!dict.Load(folder)) return 0;
    FUZZ_CHECK(dict.class_names.size() == std::size_t(dict.max_class_index) + 1);
    FUZZ_CHECK(dict.class_geom.size() == dict.class_names.size());
    FUZZ_CHECK(dict.attr_names.size() == std::size_t(dict.max_attr_index) + 1);
    FUZZ_CHECK(dict.attr_types.size() == dict.attr_names.size());
    return 0;
}
