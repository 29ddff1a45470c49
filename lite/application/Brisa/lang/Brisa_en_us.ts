<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
  <name>QObject</name>
  <message><source>提示</source><translation>Notice</translation></message>
  <message><source>请稍候...</source><translation>Please wait...</translation></message>
  <message><source>联系客服</source><translation>Contact support</translation></message>
  <message><source>你已经在这个教室里了</source><translation>You are already in this classroom</translation></message>
  <message><source>上一个教室还没退出，是否退出上一个教室再进入？</source><translation>Another classroom is still open. Leave it and enter this one?</translation></message>
  <message><source>您还没有登录，请先登录后再进入课堂。</source><translation>Please log in before entering a class.</translation></message>
  <message><source>进入教室失败, 无效参数。请稍后重试(042-108.6)</source><translation>Cannot enter the classroom: invalid parameter. Please try again later (042-108.6)</translation></message>
  <message><source>获取上课权限信息失败，以学生角色进入房间(042-108.2)</source><translation>Your teaching rights could not be fetched; entering as a student (042-108.2)</translation></message>
  <message><source>不是一个有效的Zoq号码，无法发起临时会话(042-106.3)</source><translation>Not a valid Zoq number; cannot start a temporary chat (042-106.3)</translation></message>
  <message><source>换取临时会话失败，请稍后重试(042-106.5)</source><translation>Cannot start a temporary chat. Please try again later (042-106.5)</translation></message>
</context>
</TS>
