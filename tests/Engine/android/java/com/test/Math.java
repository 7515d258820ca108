package com.test;

public final class Math {
  private Math() {}

  public static int twice(int value) {
    return value * 2;
  }

  public static String echo(String text) {
    return text;
  }

  public static int utf16Length(String text) {
    return text.length();
  }

  // Overloads: the call picks the one its arguments fit best.
  public static String pick(int value) {
    return "int";
  }

  public static String pick(long value) {
    return "long";
  }

  public static String pick(double value) {
    return "double";
  }

  public static String pick(String value) {
    return "String";
  }

  public static String pick(Counter value) {
    return "Counter";
  }

  public static String pick(Object value) {
    return "Object";
  }

  public static String boxed(Boolean flag, Integer count) {
    return flag + "/" + count;
  }

  public static Object nothingBoxed() {
    return null;
  }

  public static Object boxedInt() {
    return 5;
  }
}
