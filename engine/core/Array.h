/*
 * Wraps std::vector behind int32 counts and indexes, casting sizes at that boundary. Searches go
 * through Find, which AddUnique and Contains build on. Element access is checked by assert alone,
 * which a build with NDEBUG drops, so callers must keep indexes in range themselves. Calls that
 * add or remove elements can invalidate pointers, references and iterators taken earlier.
 */
#pragma once

#include "engine/core/CoreTypes.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <vector>

/// The platform's dynamic array: contiguous, ordered, indexed by int32.
template <class T>
class TArray
{
public:
    using ElementType = T;

    TArray() = default;
    TArray(std::initializer_list<T> Items) : Data(Items) {}

    int32 Num() const { return static_cast<int32>(Data.size()); }
    int32 Max() const { return static_cast<int32>(Data.capacity()); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }

    T& operator[](int32 Index)
    {
        assert(IsValidIndex(Index));
        return Data[static_cast<size_t>(Index)];
    }
    const T& operator[](int32 Index) const
    {
        assert(IsValidIndex(Index));
        return Data[static_cast<size_t>(Index)];
    }

    /// Appends and returns the new element's index.
    int32 Add(const T& Item)
    {
        Data.push_back(Item);
        return Num() - 1;
    }
    // Searches linearly first, so an equal element already present gives its index and the array
    // stays unchanged.
    int32 AddUnique(const T& Item)
    {
        const int32 Found = Find(Item);
        return Found != INDEX_NONE ? Found : Add(Item);
    }
    void Push(const T& Item) { Data.push_back(Item); }
    /// Appends Count elements from Ptr.
    void Append(const T* Ptr, int32 Count) { Data.insert(Data.end(), Ptr, Ptr + Count); }

    /// Removes and returns the last element; keeps the storage unless bAllowShrinking.
    T Pop(bool bAllowShrinking = true)
    {
        assert(!Data.empty());
        // Moved out first, because pop_back destroys the element.
        T Item = std::move(Data.back());
        Data.pop_back();
        if (bAllowShrinking)
        {
            // May reallocate, moving the remaining elements; pass false to keep references to them
            // valid.
            Data.shrink_to_fit();
        }
        return Item;
    }
    T& Top() { return Last(); }
    // Counts back from the end: with 5 elements, 0 reads index 4 and 1 reads index 3. An empty
    // array yields index -1, which fails the assert.
    T& Last(int32 IndexFromTheEnd = 0) { return (*this)[Num() - 1 - IndexFromTheEnd]; }
    const T& Last(int32 IndexFromTheEnd = 0) const { return (*this)[Num() - 1 - IndexFromTheEnd]; }

    int32 Find(const T& Item) const
    {
        const auto It = std::find(Data.begin(), Data.end(), Item);
        return It == Data.end() ? INDEX_NONE : static_cast<int32>(It - Data.begin());
    }
    bool Contains(const T& Item) const { return Find(Item) != INDEX_NONE; }

    // Later elements shift down in order: Index 1, Count 2 turns {a, b, c, d} into {a, d}.
    void RemoveAt(int32 Index, int32 Count = 1)
    {
        assert(Index >= 0 && Count >= 0 && Index + Count <= Num());
        Data.erase(Data.begin() + Index, Data.begin() + Index + Count);
    }
    /// Removes every element equal to Item; returns how many went.
    int32 Remove(const T& Item)
    {
        const auto OldNum = Data.size();
        // std::remove packs the kept elements to the front in order, then erase trims the tail:
        // removing 2 from {1, 2, 3, 2} leaves {1, 3} and returns 2.
        Data.erase(std::remove(Data.begin(), Data.end(), Item), Data.end());
        return static_cast<int32>(OldNum - Data.size());
    }
    // Index may run from 0 to Num(), where Num() appends; nothing here checks it.
    void Insert(const T& Item, int32 Index) { Data.insert(Data.begin() + Index, Item); }

    /// Empties the array and sizes its storage for Slack elements (0 releases it).
    void Empty(int32 Slack = 0)
    {
        Data.clear();
        if (Slack == 0)
        {
            Data.shrink_to_fit();
        }
        else
        {
            // Only grows: clear kept the old capacity, so a smaller Slack releases nothing.
            Data.reserve(static_cast<size_t>(Slack));
        }
    }
    /// Empties the array and keeps its storage.
    void Reset() { Data.clear(); }
    void Reserve(int32 Count) { Data.reserve(static_cast<size_t>(Count)); }
    // Growing adds value-initialised elements, so numbers start at 0; shrinking destroys the tail.
    void SetNum(int32 Count) { Data.resize(static_cast<size_t>(Count)); }

    T* GetData() { return Data.data(); }
    const T* GetData() const { return Data.data(); }

    bool operator==(const TArray& Other) const { return Data == Other.Data; }
    bool operator!=(const TArray& Other) const { return Data != Other.Data; }

    auto begin() { return Data.begin(); }
    auto end() { return Data.end(); }
    auto begin() const { return Data.begin(); }
    auto end() const { return Data.end(); }

private:
    std::vector<T> Data;
};
