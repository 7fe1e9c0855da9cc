#pragma once
// XPSFEED: the converter's page markup intake, loaded for every page and every remote dictionary,
// or once for the job where the driver allows it (kKeepXpsFeedLoadedProperty).
#include "converter/ConverterApi.h"
#include "rip/ConverterLibrary.h"

// The pipeline property by which a driver's pipeline configuration says that its XPSFEED keeps no
// state of its own between pages: integer 1 keeps the library loaded for the whole job, 0 (the
// default) loads it anew for every page and every remote dictionary.
inline constexpr char kKeepXpsFeedLoadedProperty[] = "KeepXpsFeedLoaded";

struct XpsFeedLibrary {
    XpsFeedLibrary()
    {
        module.Bind("XpsSetConvResAPI", &XpsSetConvResAPI);
        module.Bind("XpsSetPageDevice", &XpsSetPageDevice);
        module.Bind("XPSStartElem", &XPSStartElem);
        module.Bind("XPSReadAtt", &XPSReadAtt);
        module.Bind("XPSEndElem", &XPSEndElem);
        module.Bind("XPSEndCurElem", &XPSEndCurElem);
    }

    CConverterLibrary module{kXpsFeedModuleName};
    XpsSetConvResAPIFn XpsSetConvResAPI = nullptr;
    XpsSetPageDeviceFn XpsSetPageDevice = nullptr;
    XPSStartElemFn XPSStartElem = nullptr;
    XPSReadAttFn XPSReadAtt = nullptr;
    XPSEndElemFn XPSEndElem = nullptr;
    XPSEndCurElemFn XPSEndCurElem = nullptr;
};
