#include "pack_writer/huffman_builder.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSymbolBits = 24;
constexpr uint64_t kSymbolMask = (uint64_t{1} << kSymbolBits) - 1;

struct Item {
    uint64_t weight;
    int left;  // leaf symbol when right < 0, else index into the previous level
    int right;
};

void CountLeaves(const std::vector<std::vector<Item>>& levels, int level, int index, uint8_t* lengths)
{
    // Iterative walk: packages point into the level below.
    std::vector<std::pair<int, int>> stack{{level, index}};
    while (!stack.empty()) {
        auto [lv, ix] = stack.back();
        stack.pop_back();
        const Item& it = levels[lv][ix];
        if (it.right < 0) {
            ++lengths[it.left];
        } else {
            stack.push_back({lv - 1, it.left});
            stack.push_back({lv - 1, it.right});
        }
    }
}

// Plain Huffman code lengths over leaves sorted by weight (two queues);
// `work` holds 5 * n entries. Returns the longest length.
int PlainHuffman(const uint64_t* keys, size_t n, uint64_t* work, uint8_t* lengths)
{
    uint64_t* weight = work;
    uint64_t* parent = work + 2 * n;
    uint8_t* depth = reinterpret_cast<uint8_t*>(work + 4 * n);
    for (size_t i = 0; i < n; ++i)
        weight[i] = keys[i] >> kSymbolBits;
    size_t li = 0, qi = n, next = n;
    auto take = [&]() -> size_t {
        if (li < n && (qi >= next || weight[li] <= weight[qi])) return li++;
        return qi++;
    };
    for (size_t k = 0; k + 1 < n; ++k) {
        size_t a = take();
        size_t b = take();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = next;
        ++next;
    }
    // Depths from the root down: parents always come after their children.
    depth[next - 1] = 0;
    int longest = 0;
    for (size_t i = next - 1; i-- > 0;) {
        depth[i] = static_cast<uint8_t>(depth[parent[i]] + 1);
        if (i < n) {
            lengths[keys[i] & kSymbolMask] = depth[i];
            if (depth[i] > longest) longest = depth[i];
        }
    }
    return longest;
}

}  // namespace

void BuildCodeLengths(const uint32_t* freq, int count, int maxLength, uint8_t* lengths)
{
    // Weight and symbol in one key: sorting the keys orders by weight and,
    // among equal weights, by symbol. Tables are small, so the work space
    // lives on the stack; this runs for every block size the splitter tries.
    constexpr size_t kStackSymbols = 512;
    uint64_t stackWork[6 * kStackSymbols];
    std::vector<uint64_t> heapWork;
    uint64_t* keys = stackWork;
    if (static_cast<size_t>(count) > kStackSymbols) {
        heapWork.resize(6 * static_cast<size_t>(count));
        keys = heapWork.data();
    }
    size_t n = 0;
    for (int i = 0; i < count; ++i) {
        lengths[i] = 0;
        if (freq[i] > 0) keys[n++] = (static_cast<uint64_t>(freq[i]) << kSymbolBits) | static_cast<uint64_t>(i);
    }
    if (n == 0) return;
    if (n == 1) {
        lengths[keys[0] & kSymbolMask] = 1;
        return;
    }
    std::sort(keys, keys + n);
    if (PlainHuffman(keys, n, keys + n, lengths) <= maxLength) return;
    std::vector<Item> leaves(n);
    for (size_t i = 0; i < n; ++i) {
        leaves[i] = Item{keys[i] >> kSymbolBits, static_cast<int>(keys[i] & kSymbolMask), -1};
        lengths[leaves[i].left] = 0;
    }
    // levels[0] is the deepest list; each next list merges the leaves with the
    // pairs of the list before it.
    std::vector<std::vector<Item>> levels(maxLength);
    levels[0] = leaves;
    for (int lv = 1; lv < maxLength; ++lv) {
        const auto& prev = levels[lv - 1];
        auto& cur = levels[lv];
        cur.reserve(2 * n);
        size_t li = 0, pi = 0;
        while (li < n || pi + 1 < prev.size()) {
            bool takePair =
                pi + 1 < prev.size() && (li >= n || prev[pi].weight + prev[pi + 1].weight < leaves[li].weight);
            if (takePair) {
                cur.push_back(
                    Item{prev[pi].weight + prev[pi + 1].weight, static_cast<int>(pi), static_cast<int>(pi + 1)});
                pi += 2;
            } else {
                cur.push_back(leaves[li++]);
            }
        }
    }
    const auto& top = levels[maxLength - 1];
    for (size_t i = 0; i < 2 * n - 2 && i < top.size(); ++i)
        CountLeaves(levels, maxLength - 1, static_cast<int>(i), lengths);
}

void BuildCanonicalCodes(const uint8_t* lengths, int count, uint16_t* codes)
{
    int lengthCount[16] = {};
    for (int i = 0; i < count; ++i)
        ++lengthCount[lengths[i] & 15];
    lengthCount[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (int l = 1; l < 16; ++l) {
        code = (code + lengthCount[l - 1]) << 1;
        next[l] = code;
    }
    for (int i = 0; i < count; ++i) {
        int l = lengths[i] & 15;
        codes[i] = l ? static_cast<uint16_t>(next[l]++) : 0;
    }
}

uint64_t CodedBits(const uint32_t* freq, const uint8_t* lengths, int count)
{
    uint64_t bits = 0;
    for (int i = 0; i < count; ++i)
        bits += static_cast<uint64_t>(freq[i]) * lengths[i];
    return bits;
}
