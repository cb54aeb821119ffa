// The page's side of the worker: every request gets an id and its reply is
// matched by that id, so two requests of one kind in flight never get each
// other's answers. Cancel ends the worker and answers what was waiting.
import {REPLY} from './worker_messages.js';

export class WorkerClient {
  // script: the worker's module, whose imports are resolved beside it.
  constructor(script) {
    this.script = script;
    this.nextId = 1;
    this.waiting = new Map();  // id -> {resolve, onPartial}
    this.start();
  }

  start() {
    this.worker = new Worker(this.script, {type: 'module'});
    this.worker.onmessage = (event) => {
      const message = event.data;
      const entry = this.waiting.get(message.id);
      if (!entry) return;
      if (message.partial) {
        if (entry.onPartial) entry.onPartial(message);
        return;
      }
      this.waiting.delete(message.id);
      entry.resolve(message);
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.answerAll({type: REPLY.failed, text: event.message || 'the worker stopped'});
    };
  }

  // Sends a request; resolves to its reply. onPartial takes the updates a
  // long request sends before its reply; transfer lists what moves with it
  // (a message port).
  ask(message, onPartial, transfer) {
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.waiting.set(id, {resolve: resolve, onPartial: onPartial});
      this.worker.postMessage(Object.assign({id: id}, message), transfer || []);
    });
  }

  answerAll(reply) {
    const entries = [...this.waiting.values()];
    this.waiting.clear();
    for (const entry of entries) entry.resolve(reply);
  }

  // Ends the worker and whatever it was doing; a fresh one takes over.
  cancel() {
    this.worker.terminate();
    this.answerAll({type: REPLY.cancelled});
    this.start();
  }
}
