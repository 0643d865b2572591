import { bridgeErrorMessage } from './bridge';

/** Writes the failure of something a page started and did not wait for to the console, under the page's name. */
export function logFailure(owner: string, what: string): (error: unknown) => void {
  return (error) => console.error(`[${owner}]`, what, bridgeErrorMessage(error));
}
