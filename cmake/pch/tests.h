// The common headers plus the test framework's, precompiled once for every test target.
#pragma once

#include "common.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
