#pragma once

/** A peak that holds for a while, then decays by one pole. */
struct HeldPeak
{
    float level = 0.0f;
    int holdLeft = 0;

    void fold (float x, int holdFor, float fallBy) noexcept
    {
        if (x >= level)
        {
            level = x;
            holdLeft = holdFor;
        }
        else if (holdLeft > 0)
            --holdLeft;
        else
            level -= level * fallBy;
    }
};
