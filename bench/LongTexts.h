#pragma once

namespace nx::bench {

// Registers the painting of lists, headings, labels, the category chooser and a tool tip that
// hold the longest texts a food database or a diet may hold: the time of each repaint, and the
// memory it takes above what the texts themselves hold.
void RegisterLongTexts(int repetitions);

} // namespace nx::bench
