// Sampling one segment of a curve element into the coordinate arrays of its line approximation,
// shared by the Bezier and spline elements.
#pragma once

#include "geometry/GeomPrimitives.h"

#include <cstddef>
#include <new>
#include <vector>

// Calls `sample` with room for divisions + 1 points (it returns 0 when it filled them) and
// copies the points into `xs` and `ys`. 1; 0 when sampling fails or memory runs out.
template <typename Sample>
int SampleIntoArrays(int divisions, double* xs, double* ys, Sample&& sample) {
    try {
        std::vector<GeomPoint> samples(static_cast<std::size_t>(divisions) + 1);
        if (sample(samples.data()) != 0) {
            return 0;
        }
        for (std::size_t j = 0; j < samples.size(); ++j) {
            xs[j] = samples[j].x;
            ys[j] = samples[j].y;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
