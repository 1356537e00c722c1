#pragma once

namespace tovaru
{
/** The absolute path of the committed fixture files of Kestorpad's tests (tests/trigger/fixtures). */
const char* triggerFixturesPath();
} // namespace tovaru
