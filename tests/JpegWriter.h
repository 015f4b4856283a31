#pragma once
// JPEG files written with libjpeg for the picture tests and benchmarks:
// sequential, progressive with libjpeg's own scans, or following `script`.
// `row(y, samples)` fills one row of w × components samples.
#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

inline QByteArray writeJpeg(int w, int h, int components, bool progressive, const std::vector<jpeg_scan_info>& script,
                            const std::function<void(int y, std::vector<JSAMPLE>& samples)>& row)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (!script.empty()) {
        c.scan_info = script.data();
        c.num_scans = int(script.size());
    } else if (progressive) {
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> samples(size_t(w) * size_t(components));
    while (c.next_scanline < c.image_height) {
        row(int(c.next_scanline), samples);
        JSAMPROW r = samples.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray data(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return data;
}
