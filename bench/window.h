#pragma once

#include "main.h"

#include <memory>

// The real window, shown on the current platform and settled, as a user would find it.
std::unique_ptr<TForm1> shownWindow();

// Processes what showing or changing the window posted (layouts, paints).
void settle();
