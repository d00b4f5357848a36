#include "tests/support/fake_presentation.h"
