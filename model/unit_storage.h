#pragma once
// The storage of a network of any size: a run of one value per unit, and the
// square matrix of weights, both sized once for an experiment and aligned so that
// every row starts a vector register's worth of doubles on a cache line.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <ranges>
#include <span>
#include <vector>

namespace kelvane {

// The classic network, and the sizes an experiment may choose.
inline constexpr int kDefaultUnits = 40;
inline constexpr int kMinUnits = 3;
inline constexpr int kMaxUnits = 2048;

// Doubles per 64-byte line: rows are padded to whole lines, so that the widest
// vector path loads every row's last vector without reading past it.
inline constexpr int kLineDoubles = 8;

constexpr int PaddedUnits(int units) { return (units + kLineDoubles - 1) / kLineDoubles * kLineDoubles; }

template <class T>
struct LineAlignedAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};

    LineAlignedAllocator() = default;
    template <class U>
    explicit LineAlignedAllocator(const LineAlignedAllocator<U>& /*other*/) {}

    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
    void deallocate(T* p, std::size_t /*n*/) { ::operator delete(p, kAlignment); }

    friend bool operator==(const LineAlignedAllocator&, const LineAlignedAllocator&) = default;
};

using AlignedDoubles = std::vector<double, LineAlignedAllocator<double>>;

// One value per unit (unit k at index k - 1). Made for the classic 40 units unless
// given a size; assigning one of the same size reuses the storage.
class UnitValues {
public:
    UnitValues() : UnitValues(kDefaultUnits) {}
    explicit UnitValues(int units) : values_(static_cast<std::size_t>(units), 0.0) {}
    UnitValues(std::initializer_list<double> values) : values_(values) {}

    // Zeroes every value at the new size.
    void Resize(int units) { values_.assign(static_cast<std::size_t>(units), 0.0); }
    void fill(double value) { std::fill(values_.begin(), values_.end(), value); }

    double& operator[](std::size_t i) { return values_[i]; }
    const double& operator[](std::size_t i) const { return values_[i]; }
    std::size_t size() const { return values_.size(); }
    double* data() { return values_.data(); }
    const double* data() const { return values_.data(); }
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    operator std::span<double>() { return values_; }
    operator std::span<const double>() const { return values_; }

    friend bool operator==(const UnitValues&, const UnitValues&) = default;

private:
    AlignedDoubles values_;
};

// One row of a UnitMatrix: `size()` values that read and write the matrix; it
// converts to a span like any contiguous range.
template <class Value>
class UnitRow {
public:
    UnitRow(Value* data, std::size_t size) : data_(data), size_(size) {}

    Value& operator[](std::size_t j) const { return data_[j]; }
    std::size_t size() const { return size_; }
    Value* data() const { return data_; }
    Value* begin() const { return data_; }
    Value* end() const { return data_ + size_; }
    void fill(double value) const { std::fill(begin(), end(), value); }

    template <class Other>
    bool operator==(const UnitRow<Other>& other) const {
        return std::equal(begin(), end(), other.begin(), other.end());
    }

private:
    Value* data_;
    std::size_t size_;
};

// Set whenever a matrix may have been written, cleared only by whoever keeps a copy
// of it in step (the vector kernels' copy by sending unit): a copy or an assignment
// is a write, and two marks never make two matrices differ.
class WriteMark {
public:
    WriteMark() = default;
    WriteMark(const WriteMark& /*other*/) {}
    WriteMark& operator=(const WriteMark& /*other*/) {
        written_ = true;
        return *this;
    }
    ~WriteMark() = default;

    void Set() { written_ = true; }
    void Clear() { written_ = false; }
    bool IsSet() const { return written_; }

    friend bool operator==(const WriteMark& /*a*/, const WriteMark& /*b*/) { return true; }

private:
    bool written_ = true;
};

// units x units values, row i at data() + i * stride(); the padding after each row
// holds zeros. Row i reads as UnitRow of `units` values: Weights[i][j].
//
// Every way to write the values (a row, data() or the rows' iteration through a
// non-const matrix, Resize, assignment) sets the matrix's write mark, so that a copy
// kept in another order knows to make itself again. A row or pointer taken before
// such a copy was made must not be written through after it.
class UnitMatrix {
public:
    UnitMatrix() : UnitMatrix(kDefaultUnits) {}
    explicit UnitMatrix(int units) { Resize(units); }

    // Zeroes every value at the new size.
    void Resize(int units) {
        written_.Set();
        units_ = units;
        stride_ = PaddedUnits(units);
        values_.assign(static_cast<std::size_t>(units) * static_cast<std::size_t>(stride_), 0.0);
    }

    int units() const { return units_; }
    int stride() const { return stride_; }
    std::size_t size() const { return static_cast<std::size_t>(units_); }
    double* data() {
        written_.Set();
        return values_.data();
    }
    const double* data() const { return values_.data(); }

    // Whether the values may have changed since the last ClearWriteMark().
    bool MayHaveBeenWritten() const { return written_.IsSet(); }
    void ClearWriteMark() { written_.Clear(); }

    UnitRow<double> operator[](std::size_t i) { return {Row(i), size()}; }
    UnitRow<const double> operator[](std::size_t i) const { return {Row(i), size()}; }

    // The rows in order. The iterator holds the row it points at, so that
    // `for (auto& row : matrix)` works as for an array of rows.
    template <class Matrix, class Row>
    class RowIterator {
    public:
        RowIterator(Matrix* matrix, std::size_t i) : matrix_(matrix), i_(i), row_(nullptr, 0) {}
        Row& operator*() {
            row_ = (*matrix_)[i_];
            return row_;
        }
        RowIterator& operator++() {
            ++i_;
            return *this;
        }
        friend bool operator==(const RowIterator& a, const RowIterator& b) { return a.i_ == b.i_; }

    private:
        Matrix* matrix_;
        std::size_t i_;
        Row row_;
    };
    auto begin() { return RowIterator<UnitMatrix, UnitRow<double>>(this, 0); }
    auto end() { return RowIterator<UnitMatrix, UnitRow<double>>(this, size()); }
    auto begin() const { return RowIterator<const UnitMatrix, UnitRow<const double>>(this, 0); }
    auto end() const {
        return RowIterator<const UnitMatrix, UnitRow<const double>>(this, size());
    }

    friend bool operator==(const UnitMatrix&, const UnitMatrix&) = default;

private:
    double* Row(std::size_t i) {
        written_.Set();
        return values_.data() + i * static_cast<std::size_t>(stride_);
    }
    const double* Row(std::size_t i) const {
        return values_.data() + i * static_cast<std::size_t>(stride_);
    }

    int units_ = 0;
    int stride_ = 0;
    AlignedDoubles values_;
    WriteMark written_;
};

}  // namespace kelvane

// A row refers to the matrix's values, so a span may be taken from a temporary row.
template <class Value>
inline constexpr bool std::ranges::enable_borrowed_range<kelvane::UnitRow<Value>> = true;
