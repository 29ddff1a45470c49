/*
 * Holds the option table of the advanced beauty panel as compile-time data, with no code of its
 * own. Each row ties a slider to a stored setting, two preset levels and the effect id that
 * `IQuarnMeiyanPlugin::SetEffectLevel` takes. The default and both presets of a row lie between 0
 * and its maximum, so each of them is a valid slider position and plug-in level. Rows of one group
 * stand next to each other.
 */
#pragma once

// One option of the advanced beauty panel: its slider, its stored level and the plug-in's effect. Options with the
// maximum 20 have their default in the middle.
struct AdvancedBeautifyOption {
  const char* group;
  const char* label;
  // The odd spelling of the keys is part of the stored name; correcting it would lose the levels
  // users have saved.
  const char* settingsKey;  // A per-user integer.
  // Can't be derived from the key: "gloabl_int_meiYanMeiBai" goes with "meiYanMeibai".
  const char* sliderName;
  int maximum;
  int defaultValue;
  // Rows with the maximum 20 have 10 in both presets, so a preset puts them back to their default.
  int presetQingShuiFuRong;  // "清水芙蓉"
  int presetChenYuLuoYan;    // "沉鱼落雁"
  // The first option has id 0 like the closing row, so an id of 0 doesn't mark the end.
  int effectId;
};

// The table ends with a row without key and slider.
inline constexpr AdvancedBeautifyOption s_AdvancedBeautifyUIConfig[] = {
    {"色调和皮肤", "复古", "gloabl_int_meiYanOutsideLUT", "meiYanOutSideLUT", 10, 0, 0, 0, 0},
    {"色调和皮肤", "嫩肤", "gloabl_int_meiYanMoPi", "meiYanMoPi", 10, 0, 3, 5, 1},
    {"色调和皮肤", "亮白", "gloabl_int_meiYanMeiBai", "meiYanMeibai", 10, 0, 3, 5, 2},
    {"色调和皮肤", "红润", "gloabl_int_meiYanHongRun", "meiYanHongRun", 10, 0, 4, 5, 3},
    {"年龄密码", "发际线", "gloabl_int_meiYanFaJiXian", "meiYanFaJiXian", 20, 10, 10, 10, 0x2003},
    {"年龄密码", "祛皱", "gloabl_int_meiYanQuZhou", "meiYanQuZhou", 10, 0, 2, 5, 0x1000},
    {"年龄密码", "祛法令纹", "gloabl_int_meiYanQuFaLingWen", "meiYanQuFaLingWen", 10, 0, 2, 5, 0x1001},
    {"年龄密码", "祛眼袋", "gloabl_int_meiYanQuYanDai", "meiYanQuYanDai", 10, 0, 2, 5, 0x1004},
    {"脸型美化", "下巴", "gloabl_int_meiYanXiaBa", "meiYanXiaBa", 20, 10, 10, 10, 0x2002},
    {"脸型美化", "窄脸", "gloabl_int_meiYanZhaiLian", "meiYanZhaiLian", 10, 0, 0, 5, 0x2001},
    {"脸型美化", "V脸", "gloabl_int_meiYanVLian", "meiYanVLian", 10, 0, 2, 5, 0x2004},
    {"脸型美化", "短脸", "gloabl_int_meiYanDuanLian", "meiYanDuanLian", 10, 0, 0, 5, 0x3001},
    {"五官精雕", "眼距", "gloabl_int_meiYanYanJu", "meiYanYanJu", 20, 10, 10, 10, 0x20CC},
    {"五官精雕", "眼角", "gloabl_int_meiYanYanJiao", "meiYanYanJiao", 20, 10, 10, 10, 0x20CD},
    {"五官精雕", "大眼", "gloabl_int_meiYanDaYan", "meiYanDaYan", 10, 0, 2, 4, 0x3002},
    {"五官精雕", "亮眼", "gloabl_int_meiYanLiangYan", "meiYanLiangYan", 10, 0, 0, 2, 0x1002},
    {"五官精雕", "瘦鼻", "gloabl_int_meiYanShouBi", "meiYanShouBi", 10, 0, 0, 5, 0x212D},
    {"五官精雕", "鼻翼", "gloabl_int_meiYanBiYi", "meiYanBiYi", 20, 10, 10, 10, 0x212E},
    {"五官精雕", "鼻位置", "gloabl_int_meiYanBiWeiZhi", "meiYanBiWeiZhi", 20, 10, 10, 10, 0x2131},
    {"五官精雕", "嘴型", "gloabl_int_meiYanZuiXing", "meiYanZuiXing", 20, 10, 10, 10, 0x2191},
    {"五官精雕", "唇厚", "gloabl_int_meiYanZuiChunHouDu", "meiYanZuiChunHouDu", 20, 10, 10, 10, 0x2193},
    {"五官精雕", "白牙", "gloabl_int_meiYanBaiYa", "meiYanBaiYa", 10, 0, 2, 4, 0x1007},
    {"五官精雕", "综合美型", "gloabl_int_meiYanZongHeMeiXing", "meiYanZongHeMeiXing", 10, 0, 5, 8, 0x3000},
    {"", "", "", "", 0, 0, 0, 0, 0},
};
