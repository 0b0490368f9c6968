#pragma once

#include <functional>
#include <memory>

// Whether a page's inputs hold a rule that was typed and is in no list: a new rule or a reopened
// line would lose it. What the inputs held when their rule was last added, replaced or reopened
// is kept; empty inputs, or those, lose nothing.
struct UnaddedRule
{
    std::function<bool()> held;
    // The inputs' rule is in the list now, or they were emptied.
    std::function<void()> settle;

    // `read` gives the inputs' draft, a value type that compares.
    template<typename Draft, typename Read>
    static UnaddedRule watching(Read read)
    {
        auto settled = std::make_shared<Draft>();
        return {[read, settled] {
                    const Draft now = read();
                    return now != Draft {} && now != *settled;
                },
                [read, settled] { *settled = read(); }};
    }
};
