#pragma once
#include <vector>

// A dating step's input laid out as flat pieces in time order, read by back offset (1 is the newest
// sample, larger offsets are older) as the dating steps read the detector's histories.
namespace flatpieces
{
struct Piece
{
    int length;
    float level;             // of the hit's peak
    float highShare = 0.2f;  // high-passed over broadband: a dark kick's
};

struct Track
{
    std::vector<float> input { 0.0f }, high { 0.0f };
    std::vector<int> oldestBackOf;   // of each piece

    explicit Track (const std::vector<Piece>& pieces)
    {
        int total = 0;

        for (const auto& p : pieces)
            total += p.length;

        input.resize ((size_t) total + 1);
        high.resize ((size_t) total + 1);
        int back = total;

        for (const auto& p : pieces)
        {
            oldestBackOf.push_back (back);

            for (int k = 0; k < p.length; ++k, --back)
            {
                input[(size_t) back] = p.level;
                high[(size_t) back] = p.level * p.highShare;
            }
        }
    }

    int earliestBack() const { return (int) input.size() - 1; }
    float inputAt (int back) const { return back >= 1 && back <= earliestBack() ? input[(size_t) back] : 0.0f; }
    float highAt (int back) const { return back >= 1 && back <= earliestBack() ? high[(size_t) back] : 0.0f; }
};

inline std::vector<Piece> operator+ (std::vector<Piece> a, const std::vector<Piece>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace flatpieces
