// JPEG writing through libjpeg(-turbo), for pictures the builder scales down or converts on their way
// into a package. As in the decoder, libjpeg's error exit jumps back into RunJpegEncode, the only
// function that calls setjmp, which holds nothing but plain C data; the bytes are copied out after.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "picture/jpeg_encoder.h"

namespace velmor {
namespace {

struct EncodeFailure {
    jpeg_error_mgr pub;  // first member: libjpeg hands us a pointer to it
    jmp_buf jump;
};

[[noreturn]] void FailEncode(j_common_ptr cinfo) {
    EncodeFailure* failure = reinterpret_cast<EncodeFailure*>(cinfo->err);
    std::longjmp(failure->jump, 1);
}

struct EncodeJob {
    const Bitmap24* bitmap;
    int quality;
    const unsigned char* app1;  // the Exif segment's payload, or null
    unsigned app1Size;
    unsigned char* out;         // malloc'd by libjpeg, freed by the caller
    unsigned long outSize;
    char message[JMSG_LENGTH_MAX];
};

// 1 when the file was written into job->out. The bitmap's rows are B,G,R; libjpeg-turbo takes
// them as they are (JCS_EXT_BGR).
int RunJpegEncode(EncodeJob* job) {
    jpeg_compress_struct cinfo;
    EncodeFailure failure;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&failure.pub);
    failure.pub.error_exit = FailEncode;
    job->message[0] = '\0';
    if (setjmp(failure.jump)) {
        (*failure.pub.format_message)(reinterpret_cast<j_common_ptr>(&cinfo), job->message);
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job->out, &job->outSize);
    cinfo.image_width = static_cast<JDIMENSION>(job->bitmap->Width());
    cinfo.image_height = static_cast<JDIMENSION>(job->bitmap->Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    if (job->app1) jpeg_write_marker(&cinfo, JPEG_APP0 + 1, job->app1, job->app1Size);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job->bitmap->Row(static_cast<int32_t>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 1;
}

}  // namespace

Result<std::string> EncodeJpeg(const Bitmap24& bitmap, int quality, const std::string& exif) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return Error("cannot write an empty picture as JPEG");
    if (bitmap.Width() > 65500 || bitmap.Height() > 65500) return Error("too large for a JPEG file");
    // A marker segment holds at most 65533 bytes of payload.
    if (exif.size() > 65533) return Error("the Exif block does not fit a JPEG segment");
    EncodeJob job{};
    job.bitmap = &bitmap;
    job.quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    job.app1 = exif.empty() ? nullptr : reinterpret_cast<const unsigned char*>(exif.data());
    job.app1Size = static_cast<unsigned>(exif.size());
    const int ok = RunJpegEncode(&job);
    std::string bytes;
    if (ok && job.out) bytes.assign(reinterpret_cast<const char*>(job.out), job.outSize);
    std::free(job.out);
    if (!ok) return Error(std::string("cannot write the JPEG: ") + job.message);
    return bytes;
}

}  // namespace velmor
