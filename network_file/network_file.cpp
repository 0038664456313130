/*
 * Writes a SavedNetwork as an HDF5 file and reads one back, checking what it reads before it is
 * used. Both ways of writing, to a string and to a temporary file that is then committed, check
 * the network's sizes and share WriteFile, so they produce the same attributes and datasets.
 * Reading goes from LoadNetworkFile, which takes the whole file into memory, through
 * ParseNetworkFile, which opens those bytes as an HDF5 image and walks the global heap, to
 * ReadFile. ReadFile must learn the format before any text, and the numbers of units and patterns
 * before the datasets shaped by them. A refused file ends in a NetworkFileError, while a failed
 * write ends in an exception or a returned message.
 */
#include "network_file/network_file.h"

#include <hdf5.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "network_file/global_heap_check.h"
#include "results/save_file.h"

namespace kelvane {

namespace {

// Written as the generator attribute and compared exactly on reading, so a changed text here would
// make the reader refuse the files already saved.
constexpr const char* kGenerator = "mt19937";
// The length of the stored state and also the highest position allowed: at that position no word
// of the state is left to draw.
constexpr int kStreamWords = MersenneTwister::kStateWords;
// A network of the most units with its patterns and a long run's scores stays far
// below this; a larger file is refused before it is read into memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{512} << 20;
// The most blocks a file may claim to have scored, so that a damaged count never
// asks for an absurd amount of memory.
constexpr hsize_t kMaxScoredBlocks = 100'000'000;
// The eight bytes an HDF5 file begins with. They are looked for at byte 0 only, so a file with a
// user block in front of them is refused.
constexpr std::string_view kSignature{"\x89HDF\r\n\x1a\n", 8};

// Closes an HDF5 identifier when it goes out of scope.
class Handle {
public:
    using Close = herr_t (*)(hid_t);
    // Accepts a negative identifier, HDF5's sign of failure, and then closes nothing. The writing
    // code passes identifiers through Checked first; the reading code wraps them as they come and
    // asks valid().
    Handle(hid_t id, Close close) : id_(id), close_(close) {}
    // The result of the close is dropped here, so a close whose failure matters has to be done by
    // hand and followed by release().
    ~Handle() {
        if (id_ >= 0)
            close_(id_);
    }
    // A copy would close the same identifier a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // The source is left with -1, so only the new owner closes the identifier. This is what lets
    // functions hand back a Handle from a local variable.
    Handle(Handle&& other) noexcept : id_(other.id_), close_(other.close_) { other.id_ = -1; }
    Handle& operator=(Handle&&) = delete;
    // Lends the identifier without giving it up, so the Handle must outlive its use. A temporary
    // such as SmallTransfer() lives until the end of the full expression, which covers the HDF5
    // call it is an argument of.
    hid_t get() const { return id_; }
    // Forgets an identifier that was closed by hand.
    void release() { id_ = -1; }
    bool valid() const { return id_ >= 0; }

private:
    hid_t id_;
    Close close_;
};

// HDF5 prints its error stack for every failed call unless told not to; the
// errors here are reported as one line of our own. The setting is per thread.
void SilenceLibraryErrors() { H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); }

// Each in-memory file needs a name of its own while it is open.
std::string MemoryFileName() {
    // Atomic, so that threads working at once still draw different numbers; the first name ends in
    // 0, the next in 1.
    static std::atomic<std::uint64_t> counter{0};
    return "kelvane-network-" + std::to_string(counter.fetch_add(1));
}

// ---- writing ----

void Check(herr_t status, const char* what) {
    // HDF5 reports failure as a negative status. The exception is a runtime_error, which
    // SaveNetworkFile turns into its returned message and NetworkFileBytes lets through to its
    // caller.
    if (status < 0)
        throw std::runtime_error(std::string("HDF5 could not write ") + what);
}

// Hands the identifier on so that it can be wrapped in a Handle in the same expression; when it
// throws there is no identifier to close.
hid_t Checked(hid_t id, const char* what) {
    if (id < 0)
        throw std::runtime_error(std::string("HDF5 could not write ") + what);
    return id;
}

// The files keep the library's earliest layout, which every reader knows. In it
// an attribute holds at most 64 KiB, so the experiment's text (a large network's
// patterns written out exceed that) is a dataset; and a file's image can be taken
// while it is open (a later layout's superblock checksums the file's open state).

// Object creation without time stamps, so that equal networks give equal bytes.
Handle UntimedCreation(hid_t propertyClass) {
    // Serves datasets, groups and the file itself, whose creation list governs the root group. An
    // object created without this list could carry the time of saving.
    Handle list(Checked(H5Pcreate(propertyClass), "a property list"), H5Pclose);
    Check(H5Pset_obj_track_times(list.get(), 0), "a property list");
    return list;
}

// Texts are written at a fixed length, padded with zero bytes: unlike
// variable-length texts they live in the dataset or attribute itself, not in
// the global heap, whose damaged collections HDF5 1.10 can loop on for ever.
Handle FixedTextType(std::size_t length) {
    // The library's predefined text type cannot be altered, so a copy is sized and adjusted.
    Handle type(Checked(H5Tcopy(H5T_C_S1), "a text type"), H5Tclose);
    // HDF5 has no text of length 0.
    Check(H5Tset_size(type.get(), std::max<std::size_t>(length, 1)), "a text type");
    // With zero padding a text may fill its whole length: "abc" fits in 3 bytes. The C text type
    // copied here is zero-terminated by default and would give up its last byte to the terminator.
    Check(H5Tset_strpad(type.get(), H5T_STR_NULLPAD), "a text type");
    Check(H5Tset_cset(type.get(), H5T_CSET_UTF8), "a text type");
    return type;
}

// The texts of files of format 1, read as they were written.
Handle VariableTextType() {
    // As a type in memory this makes each value a char pointer to storage that HDF5 allocates,
    // which readTexts has to give back.
    Handle type(Checked(H5Tcopy(H5T_C_S1), "a text type"), H5Tclose);
    Check(H5Tset_size(type.get(), H5T_VARIABLE), "a text type");
    Check(H5Tset_cset(type.get(), H5T_CSET_UTF8), "a text type");
    return type;
}

// Texts laid end to end, each padded with zero bytes to the longest (at least
// one byte), as a fixed-length text type holds them.
struct PaddedTexts {
    // Starts at 1 so that empty texts, or no texts at all, still give a length HDF5 accepts.
    std::size_t length = 1;
    std::string bytes;
};

// The texts "ab", "" and "abcd" give length 4 and 12 bytes: "ab" with two zeros, four zeros, then
// "abcd". Text i therefore starts at i * length, which is how readTexts finds it again.
PaddedTexts PadTexts(const std::vector<std::string>& texts) {
    PaddedTexts padded;
    // The longest text must be known before the first one is padded, hence two passes.
    for (const std::string& text : texts)
        padded.length = std::max(padded.length, text.size());
    for (const std::string& text : texts) {
        padded.bytes += text;
        padded.bytes.append(padded.length - text.size(), '\0');
    }
    return padded;
}

// A transfer with a small conversion buffer: the library's default, a fresh
// megabyte zeroed for every dataset whose values are converted (the texts), costs
// more than the whole of a small network's file.
Handle SmallTransfer() {
    // The buffer is 4096 bytes, and the null pointers leave its allocation to the library.
    Handle list(Checked(H5Pcreate(H5P_DATASET_XFER), "a property list"), H5Pclose);
    Check(H5Pset_buffer(list.get(), std::size_t{1} << 12, nullptr, nullptr), "a property list");
    return list;
}

// Creates a dataset and fills it from `data`. Empty `dims` mean a single value without dimensions,
// while a dimension of 0 means a dataset that exists but holds nothing. `memorySpace` says which
// part of the buffer to take; by default the buffer has exactly the dataset's shape. HDF5 sees
// only a pointer, so the caller must make sure that enough values lie behind it.
void WriteDataset(hid_t where, const char* name, hid_t fileType, hid_t memoryType,
                  const std::vector<hsize_t>& dims, const void* data, hid_t memorySpace = H5S_ALL) {
    Handle space(Checked(dims.empty() ? H5Screate(H5S_SCALAR)
                                      : H5Screate_simple(static_cast<int>(dims.size()), dims.data(),
                                                         nullptr),
                         name),
                 H5Sclose);
    // Kept in a variable because the list must stay open while H5Dcreate2 uses it.
    const Handle creation = UntimedCreation(H5P_DATASET_CREATE);
    Handle set(Checked(H5Dcreate2(where, name, fileType, space.get(), H5P_DEFAULT, creation.get(),
                                  H5P_DEFAULT),
                       name),
               H5Dclose);
    // With no dimensions this is false, so a single value is still written. It is true for the
    // words drawn ahead when the stream stands at the end of its state; the dataset is then
    // created all the same, because the reader insists on finding it.
    const bool empty = std::any_of(dims.begin(), dims.end(), [](hsize_t d) { return d == 0; });
    if (!empty)
        Check(H5Dwrite(set.get(), memoryType, memorySpace, H5S_ALL, SmallTransfer().get(), data),
              name);
}

// Stores one value. The file type fixes width and byte order, the memory type describes the
// variable behind `value`, and HDF5 converts between them, so the file does not depend on the
// processor.
void WriteAttribute(hid_t where, const char* name, hid_t fileType, hid_t memoryType,
                    const void* value) {
    Handle space(Checked(H5Screate(H5S_SCALAR), name), H5Sclose);
    Handle attribute(
        Checked(H5Acreate2(where, name, fileType, space.get(), H5P_DEFAULT, H5P_DEFAULT), name),
        H5Aclose);
    Check(H5Awrite(attribute.get(), memoryType, value), name);
}

// The file and memory types are the same, so the padded bytes go in unchanged. An empty text
// becomes one zero byte and is read back as empty.
void WriteTextAttribute(hid_t where, const char* name, const std::string& text) {
    const PaddedTexts padded = PadTexts({text});
    const Handle type = FixedTextType(padded.length);
    WriteAttribute(where, name, type.get(), type.get(), padded.bytes.data());
}

// Fills a newly created file. The names, shapes and kinds of number here are a contract with
// ReadFile, which refuses a file that lacks one of them or shapes it differently; a change on one
// side needs the other, and a new format number if older files are to stay readable.
void WriteFile(hid_t file, const SavedNetwork& network) {
    const auto units = static_cast<hsize_t>(network.Units());
    const auto patterns = static_cast<hsize_t>(network.Patterns());
    // Copied into a variable of exactly the width that the memory type names, since HDF5 reads
    // through a bare pointer. The same holds for the counts and the flag below.
    const std::int32_t format = kNetworkFileFormat;
    WriteAttribute(file, "format_version", H5T_STD_I32LE, H5T_NATIVE_INT32, &format);
    WriteTextAttribute(file, "program_version", network.programVersion);
    WriteAttribute(file, "seed", H5T_STD_U32LE, H5T_NATIVE_UINT32, &network.seed);
    const std::int32_t attempts = network.attempts;
    WriteAttribute(file, "attempts", H5T_STD_I32LE, H5T_NATIVE_INT32, &attempts);
    const std::int32_t block = network.block;
    WriteAttribute(file, "block", H5T_STD_I32LE, H5T_NATIVE_INT32, &block);
    const std::uint8_t complete = network.complete ? 1 : 0;
    WriteAttribute(file, "complete", H5T_STD_U8LE, H5T_NATIVE_UINT8, &complete);
    WriteTextAttribute(file, "generator", kGenerator);

    // The rows are padded in memory; the file holds N x N.
    const std::array<hsize_t, 2> padded{units, static_cast<hsize_t>(network.weights.stride())};
    // Describes the buffer as it lies in memory and then selects the square at its origin. With 3
    // units and a stride of 4, the buffer is 3 x 4 and the selection 3 x 3, so the fourth value of
    // each row is passed over.
    Handle memory(Checked(H5Screate_simple(2, padded.data(), nullptr), "weights"), H5Sclose);
    const std::array<hsize_t, 2> origin{0, 0};
    const std::array<hsize_t, 2> square{units, units};
    Check(H5Sselect_hyperslab(memory.get(), H5S_SELECT_SET, origin.data(), nullptr, square.data(),
                              nullptr),
          "weights");
    // The selected values and the file's shape must agree in number, here units * units on both
    // sides.
    WriteDataset(file, "weights", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, {units, units},
                 network.weights.data(), memory.get());
    WriteDataset(file, "activations", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, {units},
                 network.activation.data());
    WriteDataset(file, "patterns", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, {patterns, units},
                 network.patterns.data());
    // All the names share one type, as long as the longest, because the values of a dataset have a
    // single size.
    const PaddedTexts names = PadTexts(network.patternNames);
    const Handle nameType = FixedTextType(names.length);
    WriteDataset(file, "pattern_names", nameType.get(), nameType.get(), {patterns},
                 names.bytes.data());
    // There is one row more than the block number, so a network at block 0 already has a row of
    // scores.
    WriteDataset(file, "scores", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE,
                 {static_cast<hsize_t>(network.block) + 1, patterns}, network.scores.data());
    // The empty dimensions below make this one text rather than a list of one, and the reader
    // checks for that.
    const PaddedTexts experiment = PadTexts({network.experimentToml});
    const Handle experimentType = FixedTextType(experiment.length);
    WriteDataset(file, "experiment", experimentType.get(), experimentType.get(), {},
                 experiment.bytes.data());
    // The order counts, since the two numbers carry no names in the file: ReadFile takes the first
    // as the previous score and the second as the current one.
    const std::array<double, 2> chart{network.chart.PreviousScore, network.chart.CurrentScore};
    WriteDataset(file, "chart", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, {2}, chart.data());

    // The group needs its own creation list without time stamps; the lists of the datasets inside
    // it do not cover it.
    const Handle groupCreation = UntimedCreation(H5P_GROUP_CREATE);
    Handle stream(
        Checked(H5Gcreate2(file, "random_stream", H5P_DEFAULT, groupCreation.get(), H5P_DEFAULT),
                "random_stream"),
        H5Gclose);
    const MersenneTwister::Saved& saved = network.randomStream;
    // The raw words of the state, before tempering, as a generator needs them to go on.
    WriteDataset(stream.get(), "state", H5T_STD_U32LE, H5T_NATIVE_UINT32, {kStreamWords},
                 saved.words.data());
    const std::int32_t position = saved.position;
    WriteDataset(stream.get(), "position", H5T_STD_I32LE, H5T_NATIVE_INT32, {}, &position);
    // The outputs the stream would give next from its present state: the words from the position
    // to the end, tempered. They can be worked out from the state, and ReadFile does so to find a
    // state and position that do not belong together. At kStreamWords - 2 there are two of them,
    // at kStreamWords none. The clamp keeps the index inside the state whatever the position.
    std::vector<std::uint32_t> ahead;
    for (int i = std::clamp(saved.position, 0, kStreamWords); i < kStreamWords; ++i)
        ahead.push_back(MersenneTwister::Temper(saved.words[static_cast<std::size_t>(i)]));
    WriteDataset(stream.get(), "drawn_ahead", H5T_STD_U32LE, H5T_NATIVE_UINT32,
                 {static_cast<hsize_t>(ahead.size())}, ahead.data());
}

// ---- reading ----

[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
    // Puts the file's name in front of the reason, so callers pass only the reason.
    throw NetworkFileError(name + ": " + why);
}

// Looks up, checks and reads the parts of one open file. It borrows the file identifier and the
// bytes, and both must outlive it. The bytes are the same file in memory and serve as a bound on
// what stored lengths may claim. setFormat must come before any text is read, because the format
// decides which kind of text is accepted.
class Reader {
public:
    Reader(hid_t file, std::string name, std::string_view bytes, std::size_t addressSize)
        : file_(file), name_(std::move(name)), bytes_(bytes), addressSize_(addressSize) {}

    [[noreturn]] void fail(const std::string& why) const { Refuse(name_, why); }

    // Opens a dataset, with a separate message for one that is missing, one that is something
    // else, and one that cannot be opened.
    Handle dataset(const char* path) const {
        // Each step of the path must exist before a lookup of the next.
        std::string partial;
        // For "random_stream/state" this asks first for "random_stream" and then for
        // "random_stream/state". Asking for the whole path at once would be an error in HDF5, not
        // a plain no, if the group were missing.
        std::string_view rest(path);
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            partial += rest.substr(0, slash);
            if (H5Lexists(file_, partial.c_str(), H5P_DEFAULT) <= 0)
                fail("it has no " + std::string(path) + " dataset");
            if (slash == std::string_view::npos)
                break;
            partial += '/';
            rest.remove_prefix(slash + 1);
        }
        // An existing link may also lead to a group, or to nothing at all, so the kind of object
        // is checked before it is opened as a dataset.
        H5O_info_t info;
        if (H5Oget_info_by_name2(file_, path, &info, H5O_INFO_BASIC, H5P_DEFAULT) < 0 ||
            info.type != H5O_TYPE_DATASET)
            fail(std::string(path) + " is not a dataset");
        Handle set(H5Dopen2(file_, path, H5P_DEFAULT), H5Dclose);
        if (!set.valid())
            fail(std::string(path) + " cannot be read (a damaged file?)");
        return set;
    }

    // The dataset's dimensions, checked to be `rank` of them.
    std::vector<hsize_t> dims(hid_t set, const char* path, int rank) const {
        // A space that could not be opened counts as -1 dimensions, which no caller asks for, so
        // it fails the same comparison as a wrong rank.
        Handle space(H5Dget_space(set), H5Sclose);
        const int actual = space.valid() ? H5Sget_simple_extent_ndims(space.get()) : -1;
        if (actual != rank)
            fail(std::string(path) + " has " + std::to_string(actual) + " dimensions, not " +
                 std::to_string(rank));
        // For rank 0 the result is empty; the call is then worth making for its check alone.
        std::vector<hsize_t> result(static_cast<std::size_t>(rank));
        if (rank > 0 && H5Sget_simple_extent_dims(space.get(), result.data(), nullptr) < 0)
            fail(std::string(path) + " cannot be read (a damaged file?)");
        return result;
    }

    // Checks the kind of number but not its precision or byte order, which HDF5 converts on
    // reading. Whole numbers wider than 8 bytes are refused because they are read into 64-bit
    // variables.
    void expectClass(hid_t set, const char* path, H5T_class_t wanted, const char* what) const {
        Handle type(H5Dget_type(set), H5Tclose);
        if (!type.valid() || H5Tget_class(type.get()) != wanted)
            fail(std::string(path) + " does not hold " + what);
        if (wanted == H5T_INTEGER && (H5Tget_size(type.get()) > 8))
            fail(std::string(path) + " does not hold " + what);
    }

    // `into` must have room for every value of the dataset, or for the selection of `memorySpace`;
    // the callers establish this by checking the dimensions first.
    void read(hid_t set, const char* path, hid_t memoryType, void* into,
              hid_t memorySpace = H5S_ALL) const {
        if (H5Dread(set, memoryType, memorySpace, H5S_ALL, SmallTransfer().get(), into) < 0)
            fail(std::string(path) + " cannot be read (a damaged file?)");
    }

    // The caller says which shape it expects, and the file's own shape is compared with it before
    // anything is allocated. A damaged size in the file therefore ends in a message and never
    // decides how much memory is taken.
    std::vector<double> reals(const char* path, const std::vector<hsize_t>& wanted) const {
        const Handle set = dataset(path);
        expectClass(set.get(), path, H5T_FLOAT, "real numbers");
        const std::vector<hsize_t> actual = dims(set.get(), path, static_cast<int>(wanted.size()));
        if (actual != wanted)
            fail(std::string(path) + " is " + Shape(actual) + ", not " + Shape(wanted));
        std::size_t count = 1;
        for (hsize_t d : wanted)
            count *= static_cast<std::size_t>(d);
        std::vector<double> values(count);
        if (count > 0)
            read(set.get(), path, H5T_NATIVE_DOUBLE, values.data());
        return values;
    }

    // Reads a list of exactly `wanted` 32-bit words, stored in whole numbers of up to 8 bytes.
    std::vector<std::uint32_t> words(hid_t parent, const char* path, const char* name,
                                     hsize_t wanted) const {
        (void)parent;
        const Handle set = dataset(path);
        expectClass(set.get(), path, H5T_INTEGER, "whole numbers");
        const std::vector<hsize_t> actual = dims(set.get(), path, 1);
        if (actual[0] != wanted)
            fail(std::string(path) + " holds " + std::to_string(actual[0]) + " words, not " +
                 std::to_string(wanted));
        // Read at 64 bits so that a value that is too large can be seen. Read straight into 32
        // bits, HDF5 would clip 4294967296 to 4294967295, and the damage would pass for a valid
        // word.
        std::vector<std::uint64_t> wide(static_cast<std::size_t>(wanted));
        if (wanted > 0)
            read(set.get(), path, H5T_NATIVE_UINT64, wide.data());
        std::vector<std::uint32_t> result;
        for (std::uint64_t w : wide) {
            if (w > std::numeric_limits<std::uint32_t>::max())
                fail(std::string(name) + " holds a value that is not a 32-bit word");
            result.push_back(static_cast<std::uint32_t>(w));
        }
        return result;
    }

    // Takes a whole number of any width up to 8 bytes and returns it at 64 bits, so that the
    // caller can check the range before narrowing it.
    std::int64_t integerAttribute(const char* name) const {
        Handle attribute = openAttribute(name);
        Handle type(H5Aget_type(attribute.get()), H5Tclose);
        if (!type.valid() || H5Tget_class(type.get()) != H5T_INTEGER || H5Tget_size(type.get()) > 8)
            fail("its " + std::string(name) + " attribute is not a whole number");
        // This has to come before the read: H5Aread delivers every element of the attribute, and
        // there is room here for one.
        expectScalar(attribute.get(), name);
        std::int64_t value = 0;
        if (H5Aread(attribute.get(), H5T_NATIVE_INT64, &value) < 0)
            fail("its " + std::string(name) + " attribute cannot be read");
        return value;
    }

    // The file's format decides how its texts are stored: variable-length
    // (format 1) or fixed-length.
    void setFormat(std::int64_t format) { format_ = format; }

    std::string textAttribute(const char* name) const {
        Handle attribute = openAttribute(name);
        Handle type(H5Aget_type(attribute.get()), H5Tclose);
        if (!isText(type.get()))
            fail("its " + std::string(name) + " attribute is not a text");
        expectScalar(attribute.get(), name);
        std::vector<std::string> values;
        // readTexts chooses the type in memory and the buffer; the function passed to it only says
        // where the texts come from, here an attribute and in readDatasetTexts a dataset.
        if (!readTexts(
                type.get(), 1,
                [&](hid_t memory, void* into) {
                    return H5Aread(attribute.get(), memory, into) >= 0;
                },
                values))
            fail("its " + std::string(name) + " attribute cannot be read");
        return values[0];
    }

    std::string text(const char* path) const {
        const Handle set = dataset(path);
        Handle type(H5Dget_type(set.get()), H5Tclose);
        if (!isText(type.get()))
            fail(std::string(path) + " is not a text");
        // Called only to refuse a list where a single text belongs. It also makes the count of 1
        // passed below true.
        dims(set.get(), path, 0);
        return readDatasetTexts(set.get(), type.get(), path, 1)[0];
    }

    // The number of names is checked before readDatasetTexts sizes its buffers by it.
    std::vector<std::string> texts(const char* path, hsize_t wanted) const {
        const Handle set = dataset(path);
        Handle type(H5Dget_type(set.get()), H5Tclose);
        if (!isText(type.get()))
            fail(std::string(path) + " does not hold texts");
        const std::vector<hsize_t> actual = dims(set.get(), path, 1);
        if (actual[0] != wanted)
            fail(std::string(path) + " holds " + std::to_string(actual[0]) + " names, not " +
                 std::to_string(wanted));
        return readDatasetTexts(set.get(), type.get(), path, wanted);
    }

    // Shapes for messages: no dimensions give "()", one gives "(3,)" and two give "(4, 9)".
    static std::string Shape(const std::vector<hsize_t>& dims) {
        std::string shape = "(";
        for (std::size_t i = 0; i < dims.size(); ++i)
            shape += (i > 0 ? ", " : "") + std::to_string(dims[i]);
        return shape + (dims.size() == 1 ? ",)" : ")");
    }

private:
    // A text of the kind the file's format stores.
    bool isText(hid_t type) const {
        if (type < 0 || H5Tget_class(type) != H5T_STRING)
            return false;
        // The answer is negative on failure, 0 for no and positive for yes. Comparing with > 0 and
        // == 0, instead of treating it as true or false, refuses a failure in both formats.
        const htri_t variable = H5Tis_variable_str(type);
        return format_ == 1 ? variable > 0 : variable == 0;
    }

    std::vector<std::string> readDatasetTexts(hid_t set, hid_t type, const char* path,
                                              hsize_t count) const {
        // Only format 1 needs this step before the read; the length of fixed-length texts is
        // bounded in readTexts.
        if (format_ == 1 && !variableLengthsFit(set, count))
            fail(std::string(path) + " claims texts longer than the file (a damaged file?)");
        std::vector<std::string> values;
        if (!readTexts(
                type, count,
                [&](hid_t memory, void* into) {
                    return H5Dread(set, memory, H5S_ALL, H5S_ALL, SmallTransfer().get(), into) >= 0;
                },
                values))
            fail(std::string(path) + " cannot be read (a damaged file?)");
        return values;
    }

    // HDF5 sets aside as many bytes as a variable-length text's descriptor
    // claims before it reads the text: a damaged length would ask for up to
    // 4 GiB. The descriptors of a dataset's texts lie end to end in the file
    // (a length of 4 bytes, the text's global heap address and index of 4), and
    // no text is longer than the file.
    bool variableLengthsFit(hid_t set, hsize_t count) const {
        // With 8-byte addresses a descriptor takes 4 + 8 + 4 = 16 bytes, so three texts must
        // occupy exactly 48 bytes of storage.
        const std::size_t descriptor = 4 + addressSize_ + 4;
        // HDF5 gives no offset for a dataset whose values do not lie in one piece in the file, and
        // such a dataset is refused. The offset is compared with the file's size before it is
        // subtracted from it, since the difference would otherwise wrap round.
        const haddr_t offset = H5Dget_offset(set);
        const hsize_t storage = H5Dget_storage_size(set);
        if (offset == HADDR_UNDEF || offset > bytes_.size() || storage != count * descriptor ||
            storage > bytes_.size() - offset)
            return false;
        for (hsize_t i = 0; i < count; ++i) {
            std::uint64_t length = 0;
            // Puts the little-endian length together from its highest byte down: the bytes 5, 1,
            // 0, 0 give 1 * 256 + 5 = 261.
            for (std::size_t k = 4; k-- > 0;)
                length = (length << 8U) |
                         static_cast<unsigned char>(
                             bytes_[static_cast<std::size_t>(offset + i * descriptor) + k]);
            if (length > bytes_.size())
                return false;
        }
        return true;
    }

    // Reads `count` texts of the file's `type` through `read(memoryType,
    // buffer)`. A fixed-length text ends at its first zero byte.
    template <class Read>
    bool readTexts(hid_t type, hsize_t count, const Read& read,
                   std::vector<std::string>& values) const {
        // The pointers start as null, so one that HDF5 did not fill in can be told apart and
        // becomes an empty text.
        if (format_ == 1) {
            std::vector<char*> pointers(static_cast<std::size_t>(count), nullptr);
            const Handle memory = VariableTextType();
            const bool ok = count == 0 || read(memory.get(), static_cast<void*>(pointers.data()));
            // This runs even after a failed read, so that storage already handed over is given
            // back. The texts gathered then do not matter, because the callers refuse the file on
            // a false result.
            for (char* p : pointers) {
                values.emplace_back(p == nullptr ? "" : p);
                H5free_memory(p);
            }
            return ok;
        }
        // A length of 0 is HDF5's sign of failure. The bound divides instead of multiplying so
        // that it cannot overflow: in a file of 1000 bytes, 10 texts may be at most 100 bytes long
        // each. This also limits the buffer below to the size of the file.
        const std::size_t length = H5Tget_size(type);
        // The texts are in the file, so a length that would need more bytes
        // than the whole file is damage, not a text.
        if (length == 0 || (count > 0 && length > bytes_.size() / count))
            return false;
        std::string buffer(length * static_cast<std::size_t>(count), '\0');
        // Reading with the file's own type leaves the bytes as they are stored, padding included.
        Handle memory(H5Tcopy(type), H5Tclose);
        if (!memory.valid() || (count > 0 && !read(memory.get(), buffer.data())))
            return false;
        // The buffer holds the texts end to end. A text with no zero byte fills its whole length,
        // and find then returns npos, which makes substr take all of it.
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view padded(buffer.data() + i * length, length);
            values.emplace_back(padded.substr(0, padded.find('\0')));
        }
        return true;
    }

    // Asking whether the attribute exists first keeps a missing attribute apart from a damaged one
    // in the message.
    Handle openAttribute(const char* name) const {
        if (H5Aexists(file_, name) <= 0)
            fail("it has no " + std::string(name) + " attribute");
        Handle attribute(H5Aopen(file_, name, H5P_DEFAULT), H5Aclose);
        if (!attribute.valid())
            fail("its " + std::string(name) + " attribute cannot be read");
        return attribute;
    }

    // Counts elements, not dimensions, so a list of one element passes as well as a plain single
    // value.
    void expectScalar(hid_t attribute, const char* name) const {
        Handle space(H5Aget_space(attribute), H5Sclose);
        if (!space.valid() || H5Sget_simple_extent_npoints(space.get()) != 1)
            fail("its " + std::string(name) + " attribute is not a single value");
    }

    // Borrowed: the Handle in ParseNetworkFile closes it.
    hid_t file_;
    std::string name_;
    std::string_view bytes_;
    // The file's size of addresses in bytes, needed to know how long a descriptor of a
    // variable-length text is.
    std::size_t addressSize_ = 0;
    // Stays 0 until setFormat, and isText takes anything but 1 as meaning fixed-length texts.
    std::int64_t format_ = 0;
};

// False for an infinity or a NaN anywhere, true for an empty list.
bool AllFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Builds the network in an order where each size is checked before it is used to shape, allocate
// or index something else. The first fault found ends the reading, so a network that is returned
// has passed all the checks here.
SavedNetwork ReadFile(hid_t file, const std::string& name, std::string_view bytes,
                      std::size_t addressSize) {
    Reader reader(file, name, bytes, addressSize);
    SavedNetwork network;

    // Read first, so that a file from a newer program is reported as that and not as lacking some
    // attribute or dataset whose form has changed.
    const std::int64_t format = reader.integerAttribute("format_version");
    if (format > kNetworkFileFormat)
        reader.fail("its format version " + std::to_string(format) +
                    " is newer than this program reads (" + std::to_string(kNetworkFileFormat) +
                    ")");
    if (format < 1)
        reader.fail("its format version " + std::to_string(format) + " is not a valid version");
    reader.setFormat(format);
    network.programVersion = reader.textAttribute("program_version");
    network.experimentToml = reader.text("experiment");
    // Read at 64 bits, so a negative or too large seed is refused instead of wrapping round in the
    // conversion to 32 bits.
    const std::int64_t seed = reader.integerAttribute("seed");
    if (seed < 0 || seed > std::numeric_limits<std::uint32_t>::max())
        reader.fail("its seed " + std::to_string(seed) + " is not a 32-bit seed");
    network.seed = static_cast<std::uint32_t>(seed);
    const std::int64_t attempts = reader.integerAttribute("attempts");
    if (attempts < 0 || attempts > std::numeric_limits<std::int32_t>::max())
        reader.fail("its attempts " + std::to_string(attempts) + " are not a count");
    network.attempts = static_cast<int>(attempts);
    // The highest block accepted is 99,999,999, which gives 100,000,000 rows of scores; within
    // that bound the conversion to int keeps the value.
    const std::int64_t block = reader.integerAttribute("block");
    if (block < 0 || static_cast<std::uint64_t>(block) >= kMaxScoredBlocks)
        reader.fail("its block " + std::to_string(block) + " is not a block of a run");
    network.block = static_cast<int>(block);
    const std::int64_t complete = reader.integerAttribute("complete");
    if (complete != 0 && complete != 1)
        reader.fail("its complete attribute is " + std::to_string(complete) + ", not 0 or 1");
    network.complete = complete == 1;
    if (reader.textAttribute("generator") != kGenerator)
        reader.fail("its random stream is not that of a 32-bit Mersenne Twister (mt19937)");

    // The units and patterns come from the activations and the patterns; every
    // other size must agree with them.
    const Handle activations = reader.dataset("activations");
    // Checked before anything else depends on it, since the limit on patterns divides by it and
    // the matrix is allocated from it.
    const hsize_t units = reader.dims(activations.get(), "activations", 1)[0];
    if (units < static_cast<hsize_t>(kMinUnits) || units > static_cast<hsize_t>(kMaxUnits))
        reader.fail("its network has " + std::to_string(units) + " units; a network has " +
                    std::to_string(kMinUnits) + " to " + std::to_string(kMaxUnits));
    const Handle patternSet = reader.dataset("patterns");
    const std::vector<hsize_t> patternDims = reader.dims(patternSet.get(), "patterns", 2);
    const hsize_t patterns = patternDims[0];
    // No file holds more patterns than its bytes could carry, so that a damaged
    // count never asks for an absurd amount of memory.
    const hsize_t mostPatterns = kMaxFileBytes / (units * sizeof(double));
    // With 100 units, for example, a pattern takes 800 bytes, and 536,870,912 / 800 allows 671,088
    // patterns. The bound also keeps patterns * units from overflowing when reals multiplies them.
    if (patterns < 1 || patterns > mostPatterns)
        reader.fail("it holds " + std::to_string(patterns) +
                    " patterns; a network file holds 1 to " + std::to_string(mostPatterns) +
                    " of " + std::to_string(units) + " units");

    const auto n = static_cast<int>(units);
    const std::vector<double> activation = reader.reals("activations", {units});
    if (!AllFinite(activation))
        reader.fail("its activations are not all finite numbers");
    network.activation = UnitValues(n);
    std::copy(activation.begin(), activation.end(), network.activation.begin());

    network.patterns = reader.reals("patterns", {patterns, units});
    if (!AllFinite(network.patterns))
        reader.fail("its patterns are not all finite numbers");
    if (!std::all_of(network.patterns.begin(), network.patterns.end(),
                     [](double v) { return v >= -1.0 && v <= 1.0; }))
        reader.fail("its patterns are not all within -1 to 1");
    network.patternNames = reader.texts("pattern_names", patterns);

    // The matrix is allocated first because its stride is needed to describe the rows in memory.
    // The weights are then read straight into it, without going through a second array as reals
    // would.
    network.weights = UnitMatrix(n);
    {
        const Handle set = reader.dataset("weights");
        reader.expectClass(set.get(), "weights", H5T_FLOAT, "real numbers");
        const std::vector<hsize_t> actual = reader.dims(set.get(), "weights", 2);
        if (actual != std::vector<hsize_t>{units, units})
            reader.fail("weights is " + Reader::Shape(actual) + ", not " +
                        Reader::Shape({units, units}));
        // The counterpart of the selection in WriteFile: the file's square goes to the origin of
        // the padded buffer, and the padding is left as the matrix made it.
        const std::array<hsize_t, 2> padded{units, static_cast<hsize_t>(network.weights.stride())};
        Handle memory(H5Screate_simple(2, padded.data(), nullptr), H5Sclose);
        const std::array<hsize_t, 2> origin{0, 0};
        const std::array<hsize_t, 2> square{units, units};
        if (!memory.valid() || H5Sselect_hyperslab(memory.get(), H5S_SELECT_SET, origin.data(),
                                                   nullptr, square.data(), nullptr) < 0)
            reader.fail("weights cannot be read");
        reader.read(set.get(), "weights", H5T_NATIVE_DOUBLE, network.weights.data(), memory.get());
    }
    // Goes by rows to stay clear of the padding. Units are counted from 1 in the message, so the
    // row at index 0 is reported as unit 1.
    for (int i = 0; i < n; ++i) {
        const auto row = network.weights[static_cast<std::size_t>(i)];
        if (!std::all_of(row.begin(), row.end(), [](double v) { return std::isfinite(v); }))
            reader.fail("its weights are not all finite numbers");
        if (row[static_cast<std::size_t>(i)] != 0.0)
            reader.fail("unit " + std::to_string(i + 1) +
                        " has a weight to itself; the diagonal must be zero");
    }

    // The number of rows follows from the block read above, so a file whose block and scores do
    // not agree is refused here.
    network.scores = reader.reals("scores", {static_cast<hsize_t>(block) + 1, patterns});
    const std::vector<double> chart = reader.reals("chart", {2});
    network.chart = ChartHistory{chart[0], chart[1]};

    const std::vector<std::uint32_t> state =
        reader.words(file, "random_stream/state", "random_stream/state", kStreamWords);
    std::copy(state.begin(), state.end(), network.randomStream.words.begin());
    {
        const Handle set = reader.dataset("random_stream/position");
        reader.expectClass(set.get(), "random_stream/position", H5T_INTEGER, "a whole number");
        reader.dims(set.get(), "random_stream/position", 0);
        std::int64_t position = -1;
        reader.read(set.get(), "random_stream/position", H5T_NATIVE_INT64, &position);
        // Both ends are allowed: 0 leaves the whole state to be drawn, kStreamWords leaves
        // nothing.
        if (position < 0 || position > kStreamWords)
            reader.fail("its random stream's position " + std::to_string(position) +
                        " is outside 0.." + std::to_string(kStreamWords));
        network.randomStream.position = static_cast<int>(position);
    }
    // Cannot be negative after the check above, and must be exactly the number of words that
    // WriteFile stored for this position.
    const auto aheadCount = static_cast<hsize_t>(kStreamWords - network.randomStream.position);
    const std::vector<std::uint32_t> ahead =
        reader.words(file, "random_stream/drawn_ahead", "random_stream/drawn_ahead", aheadCount);
    // The probe exists only for this test: restore says whether it accepts the state, and the
    // stored outputs are then compared with the state's words, tempered anew. The first difference
    // ends the loop. The index stays inside the state, because the position and the number of
    // words drawn ahead add up to kStreamWords.
    MersenneTwister probe;
    bool consistent = probe.restore(network.randomStream);
    for (std::size_t i = 0; consistent && i < ahead.size(); ++i)
        consistent =
            ahead[i] == MersenneTwister::Temper(
                            state[static_cast<std::size_t>(network.randomStream.position) + i]);
    if (!consistent)
        reader.fail("its random stream's state cannot be a Mersenne Twister's");

    // The experiment must be one this program reads, and fit the network.
    Experiment experiment;
    // An error in the embedded experiment is turned into a NetworkFileError, so callers have one
    // kind of exception to expect from a bad file.
    try {
        experiment = ParseExperiment(network.experimentToml, name + " (its experiment)",
                                     std::filesystem::path());
    } catch (const ExperimentError& error) {
        Refuse(name, std::string("its experiment cannot be read: ") + error.what());
    }
    // An empty text means that the network fits; otherwise it says what differs.
    const std::string mismatch = MismatchWith(network, experiment.parameters);
    if (!mismatch.empty())
        reader.fail("it does not fit its own experiment: " + mismatch);
    // A block equal to the number of blocks is accepted, since that is where a finished run
    // stands.
    if (network.block > experiment.parameters.schedule.blocks)
        reader.fail("its block " + std::to_string(network.block) +
                    " lies beyond its experiment's " +
                    std::to_string(experiment.parameters.schedule.blocks) + " blocks");
    return network;
}

// WriteFile gives HDF5 bare pointers and shapes, so a list shorter than its shape would be read
// past its end. With 10 units, 3 patterns and block 4, there must be 30 pattern values and 5 * 3 =
// 15 scores. A disagreement is the caller's mistake and is thrown as invalid_argument, which
// SaveNetworkFile does not turn into a message.
void CheckSizesAgree(const SavedNetwork& network) {
    const auto units = static_cast<std::size_t>(network.Units());
    if (network.weights.units() != network.Units() ||
        network.patterns.size() != units * network.patternNames.size() ||
        network.patternNames.empty() || network.block < 0 ||
        network.scores.size() !=
            (static_cast<std::size_t>(network.block) + 1) * network.patternNames.size())
        throw std::invalid_argument("a network whose parts do not agree in size");
}

}  // namespace

// Builds the file in HDF5's memory driver and returns its image, which ParseNetworkFile accepts as
// it is. Failures are thrown.
std::string NetworkFileBytes(const SavedNetwork& network) {
    SilenceLibraryErrors();
    CheckSizesAgree(network);
    Handle access(Checked(H5Pcreate(H5P_FILE_ACCESS), "a property list"), H5Pclose);
    // In memory, grown in one step for the weights.
    const auto units = static_cast<std::size_t>(network.Units());
    // For 100 units this is 80,000 bytes of weights and 65,536 for the rest, 145,536 in all. A
    // small step would make the library enlarge and perhaps move its buffer many times.
    const std::size_t increment = units * units * sizeof(double) + (std::size_t{1} << 16);
    // The last argument, 0, keeps the file from being written to disk when it is closed.
    Check(H5Pset_fapl_core(access.get(), increment, 0), "a property list");
    const Handle creation = UntimedCreation(H5P_FILE_CREATE);
    Handle file(
        Checked(H5Fcreate(MemoryFileName().c_str(), H5F_ACC_TRUNC, creation.get(), access.get()),
                "the file"),
        H5Fclose);
    WriteFile(file.get(), network);
    // What the library still holds in its caches must reach the file before the image is taken.
    Check(H5Fflush(file.get(), H5F_SCOPE_GLOBAL), "the file");
    // The first call, without a buffer, only asks for the size. The second copies the image and
    // must report the same size, or the bytes would not be the whole file.
    const ssize_t size = H5Fget_file_image(file.get(), nullptr, 0);
    if (size <= 0)
        throw std::runtime_error("HDF5 could not write the file");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (H5Fget_file_image(file.get(), bytes.data(), bytes.size()) != size)
        throw std::runtime_error("HDF5 could not write the file");
    return bytes;
}

// Returns the message of what went wrong while opening, writing or committing. Every early return
// leaves before commit, so an incomplete file is never committed.
std::string SaveNetworkFile(const std::filesystem::path& path, const SavedNetwork& network) {
    SilenceLibraryErrors();
    CheckSizesAgree(network);
    // The temporary file needs a name because HDF5 opens files by path.
    SaveFile save(path.string(), SaveFile::Temporary::Named);
    if (std::string problem = save.open(); !problem.empty())
        return problem;
    // HDF5 writes the atomic writer's temporary file itself: a large network's
    // weights go from the network to the file without a copy in memory.
    try {
        const Handle creation = UntimedCreation(H5P_FILE_CREATE);
        // The temporary file is this process's alone: no lock is needed, and
        // some shared file systems of clusters refuse HDF5's.
        Handle access(Checked(H5Pcreate(H5P_FILE_ACCESS), "a property list"), H5Pclose);
        // The 0 turns locking off, and the 1 tells the library to carry on where the file system
        // has locks disabled.
        Check(H5Pset_file_locking(access.get(), 0, 1), "a property list");
        // Truncating lets HDF5 take over a file that already exists under this name, where
        // exclusive creation would fail.
        Handle file(Checked(H5Fcreate(save.temporaryPath().c_str(), H5F_ACC_TRUNC, creation.get(),
                                      access.get()),
                            "the file"),
                    H5Fclose);
        WriteFile(file.get(), network);
        // Closed by hand because closing can still write buffered data, and a failure there, such
        // as a full disk, would be lost in the Handle's destructor. The objects inside the file
        // were closed when WriteFile returned, so nothing keeps it open. This must happen before
        // the commit.
        if (H5Fclose(file.get()) < 0)
            throw std::runtime_error("HDF5 could not write the file");
        // Without this the destructor would close the identifier a second time.
        file.release();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // Reached only when the file was written and closed without an error.
    return save.commit();
}

// Reads a network from the bytes of a file; `name` is used only in messages. The steps run from
// cheap to deep: the signature, HDF5's own opening, the walk of the global heap, then the
// contents.
SavedNetwork ParseNetworkFile(std::string_view bytes, const std::string& name) {
    SilenceLibraryErrors();
    if (bytes.size() < kSignature.size() || bytes.substr(0, kSignature.size()) != kSignature)
        Refuse(name, "not an HDF5 file");
    // The memory driver takes the bytes as its starting image. HDF5 copies them from the pointer,
    // whose type merely lacks the const, so the cast does not lead to a change in the caller's
    // bytes.
    Handle access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
    if (!access.valid() || H5Pset_fapl_core(access.get(), std::size_t{1} << 16, 0) < 0 ||
        H5Pset_file_image(access.get(), const_cast<char*>(bytes.data()), bytes.size()) < 0)
        Refuse(name, "HDF5 cannot take the file");
    // No file of this name has to exist on disk, because the contents come from the image.
    Handle file(H5Fopen(MemoryFileName().c_str(), H5F_ACC_RDONLY, access.get()), H5Fclose);
    if (!file.valid())
        Refuse(name, "a damaged or truncated HDF5 file");
    // Before HDF5 reads any text, which for files of format 1 walks the global
    // heap: a damaged collection there would hold the library for ever.
    Handle creation(H5Fget_create_plist(file.get()), H5Pclose);
    // Both sizes are settings of each file, so they are asked for and not assumed: the length size
    // is needed for the walk below, the address size for the descriptors of variable-length texts.
    std::size_t addressSize = 0;
    std::size_t lengthSize = 0;
    if (!creation.valid() || H5Pget_sizes(creation.get(), &addressSize, &lengthSize) < 0)
        Refuse(name, "a damaged or truncated HDF5 file");
    if (std::string problem = DamagedGlobalHeap(bytes, lengthSize); !problem.empty())
        Refuse(name, "a damaged HDF5 file: " + problem);
    return ReadFile(file.get(), name, bytes, addressSize);
}

// Each thing that can be wrong with the path gets a message of its own before the contents are
// looked at.
SavedNetwork LoadNetworkFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code error;
    // The forms that take an error code are used here and for the size, so a failure ends in a
    // NetworkFileError and not in an exception of the file system library.
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        Refuse(name, "no such file");
    if (std::filesystem::is_directory(status))
        Refuse(name, "a folder, not a network file");
    if (!std::filesystem::is_regular_file(status))
        Refuse(name, "not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        Refuse(name, "cannot be read: " + error.message());
    if (size > kMaxFileBytes)
        Refuse(name, "larger than any network file (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Refuse(name, "cannot be opened");
    // The size has passed the limit of 512 MiB by now, so this allocation is bounded.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Fewer bytes than expected arrive if reading fails or the file shrinks after its size was
    // taken; the rest of the string would then be zeros and not the file's contents.
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        Refuse(name, "cannot be read whole");
    return ParseNetworkFile(bytes, name);
}

}  // namespace kelvane
