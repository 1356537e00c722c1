/*
 * Turns a rule's index into fixed text by a plain table lookup.
 */
#include "DatingRule.h"
#include <iterator>

namespace
{
// Names are found by position, so they must stand in the enum's order; the assert below catches a
// missing name but not two swapped ones.
const char* const ruleNames[] = {
    "none",
    "tracker-onset",
    "unconfirmed-first-lobe",
    "unconfirmed-swell-start",
    "search-point",
    "newest-sample",
    "own-attack-share",
    "building-body",
    "low-building-body",
    "beater-click",
    "first-lobe",
    "dark-lead",
    "lead-cycles",
    "below-deep-body",
    "own-reopen",
    "hidden-attack",
    "past-weak-first-half-cycle",
    "crest-start",
    "tail-crest",
    "body-reopen-attack",
    "past-weak-lead-half-cycle",
    "front-ahead",
    "click-ahead-of-plateau",
    "click-spike",
    "snare-lead-in",
    "slow-attack-front",
};
static_assert (std::size (ruleNames) == (size_t) DatingRule::count, "one name per rule");
} // namespace

const char* datingRuleName (DatingRule rule) noexcept
{
    // DatingRule::count is 26, one past the last name, so it yields "unknown".
    const auto index = (size_t) rule;
    return index < std::size (ruleNames) ? ruleNames[index] : "unknown";
}
