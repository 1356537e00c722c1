#pragma once
// STAND-IN until the binary-data target lands.
namespace BinaryData
{
inline const char* getNamedResource (const char*, int& size) { size = 0; return nullptr; }
}
