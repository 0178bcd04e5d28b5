// SPDX-License-Identifier: MIT
#ifndef ORVEL_FEATLINK_POST_H
#define ORVEL_FEATLINK_POST_H
/*
 * The contract between featlink.so and the program that loads it.
 *
 * The "window" handed to Open_DevMonitor is a pointer to a FeatlinkPostTarget owned by the
 * caller; the library copies it. It calls post() from a thread of its own, so post() must be
 * safe to call from any thread; it should only queue the message and return, and must not
 * call back into the library. ctx must stay valid until Close_DevMonitor has returned: after
 * that the library never calls post() again. A second Open_DevMonitor before Close_DevMonitor
 * returns 0 and changes nothing.
 *
 * Messages posted:
 *   eventMessage     wParam = event code (16 bits), lParam = event value (low 16 bits)
 *   presenceMessage  wParam = 1 when the keyboard arrives, 0 when it is removed
 * in the order the keyboard reported them.
 *
 * SetFeature and GetFeature may be called from several threads at once; calls are
 * serialised. Before Open_FeatureDevice and after Close_FeatureDevice they return 0.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FeatlinkPostTarget {
    void (*post)(void* ctx, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    void* ctx;
} FeatlinkPostTarget;

/* Starts watching for the keyboard; nonzero when the watch is running. */
int Open_DevMonitor(void* window, uint32_t eventMessage, uint32_t presenceMessage);
/* Opens the keyboard for feature reports; nonzero when it is open. */
int Open_FeatureDevice(void);
void Close_FeatureDevice(void);
void Close_DevMonitor(void);
/* One feature report, byte 0 = report id, length including the id; nonzero = accepted. */
int SetFeature(const uint8_t* buffer, uint32_t length);
/* Reads a feature report into buffer (byte 0 = report id on entry); nonzero = read. */
int GetFeature(uint8_t* buffer, uint32_t length);

typedef int (*Open_DevMonitor_t)(void*, uint32_t, uint32_t);
typedef int (*Open_FeatureDevice_t)(void);
typedef void (*Close_FeatureDevice_t)(void);
typedef void (*Close_DevMonitor_t)(void);
typedef int (*SetFeature_t)(const uint8_t*, uint32_t);
typedef int (*GetFeature_t)(uint8_t*, uint32_t);

#ifdef __cplusplus
}
#endif

#endif
