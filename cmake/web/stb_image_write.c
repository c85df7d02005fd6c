/* The PNG writer the tests use from the system's stb library on the desktop;
   a browser build links this copy instead. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
