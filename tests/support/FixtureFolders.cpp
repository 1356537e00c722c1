/*
 * Hands tests the fixtures folder path, a macro set at compile time.
 */
#include "FixtureFolders.h"

namespace tovaru
{
const char* triggerFixturesPath()
{
    return TOVARU_TRIGGER_FIXTURES_DIR;
}
} // namespace tovaru
