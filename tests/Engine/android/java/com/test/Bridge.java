package com.test;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

// A small double of the SDK's bridge class: it holds a listener proxy and calls it back from
// threads of its own.
public class Bridge {
  public interface Listener {
    void onEvent(String event, String payloadJson);

    String buildSnapshot();

    boolean fail();

    void onCall(int thread, int index);
  }

  private Listener listener;
  private static WeakReference<Object> watched = new WeakReference<>(null);

  public void attach(Listener listener) {
    this.listener = listener;
  }

  public void detach() {
    listener = null;
  }

  public String labelOf(Counter counter) {
    return counter == null ? "none" : counter.label();
  }

  public void fireFromWorker(String event, String payloadJson) throws InterruptedException {
    Thread worker = new Thread(() -> listener.onEvent(event, payloadJson));
    worker.start();
    worker.join();
  }

  public String snapshotOf(Listener other) {
    return other.buildSnapshot();
  }

  public boolean failThrough(Listener other) {
    return other.fail();
  }

  // threads Java threads, each calling onCall(thread, index) for index 0..calls-1, all at once.
  public void hammer(int threads, int calls) throws InterruptedException {
    List<Thread> workers = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      final int thread = t;
      workers.add(new Thread(() -> {
        for (int i = 0; i < calls; ++i) listener.onCall(thread, i);
      }));
    }
    for (Thread w : workers) w.start();
    for (Thread w : workers) w.join();
  }

  // Reference checks: remember an object weakly, then ask whether only the weak reference is left.
  public static void watch(Object object) {
    watched = new WeakReference<>(object);
  }

  @SuppressWarnings({"deprecation", "removal"})
  public static boolean watchedIsCollected() {
    for (int i = 0; i < 20 && watched.get() != null; ++i) {
      System.gc();
      System.runFinalization();
    }
    return watched.get() == null;
  }

  @SuppressWarnings({"deprecation", "removal"})
  public static void collectGarbage() {
    System.gc();
    System.runFinalization();
  }
}
