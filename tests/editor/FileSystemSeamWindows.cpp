#include "FileSystemSeam.h"

// Windows: the seam sees no calls (see FileSystemSeam.h); the tests that need it skip there.
namespace FileSystemSeam
{
bool isAvailable() noexcept { return false; }

CallCount::CallCount() = default;
CallCount::~CallCount() = default;

Gate::Gate (const juce::String&) {}
Gate::~Gate() = default;
void Gate::release() {}
bool Gate::waitForHeldCall (int) const { return false; }
int Gate::windowThreadCalls() const { return 0; }
int Gate::heldCalls() const { return 0; }
} // namespace FileSystemSeam
