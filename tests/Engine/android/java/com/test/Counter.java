package com.test;

public class Counter {
  private long total;
  private String label = "";

  public Counter() {}

  public Counter(long total) {
    this.total = total;
  }

  Counter(long total, String label) {
    this.total = total;
    this.label = label;
  }

  public long add(long amount) {
    return total += amount;
  }

  public void setLabel(String label) {
    this.label = label == null ? "<null>" : label;
  }

  public String label() {
    return label;
  }

  public double half() {
    return total / 2.0;
  }

  public boolean isZero() {
    return total == 0;
  }

  public void nothing() {}

  public void crash() {
    throw new IllegalStateException("not ready");
  }
}
