#pragma once
// The sample demo's assets, built once per test process.
#include <string>
#include <vector>

#include "tools/demo-assets/assets.h"

const std::vector<AssetFile>& GeneratedAssets();
// The bytes of one generated file; empty when there is none of that name.
const std::vector<uint8_t>& AssetBytes(const std::string& name);
