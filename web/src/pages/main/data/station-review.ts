// A station review: its draft, the checks the program's review record applies as well, the device's own review of
// a station, and the request that sends a review to the maker's service.
import { invoke, serviceOrigin } from '../../../lib/bridge';
import { detectPlatform, fetchWithTimeout, getAppVersion, requestFailureText } from '../../../shared/update-popup';
import { stationOrigin, trimWhiteSpace } from './origin';
import { defaultStationType } from './station-kinds';
import type { LocalStationReviewRecord, Station } from './types';

export interface ReviewDraft {
  rating: number;
  content: string;
}

export const emptyReviewDraft: ReviewDraft = { rating: 5, content: '' };

/** The first five keys of the body posted to the service, in order. */
export interface StationReview {
  stationName: string;
  baseUrl: string;
  stationType: string;
  rating: number;
  content: string;
}

const ratingLabels = ['拉完了', 'NPC', '人上人', '顶级', '夯爆了'];

export function getRatingLabel(rating: number): string {
  return ratingLabels[rating - 1] ?? `${rating} 星`;
}

export const duplicateReviewMessage = '当前设备已经提交过该中转站评价，不能重复提交。';

/**
 * The device's review of a station, matched the way the program refuses a second review: the same station id, or
 * an address with the same station origin.
 */
export function findLocalReview(
  station: Station | null,
  reviews: readonly LocalStationReviewRecord[],
): LocalStationReviewRecord | null {
  if (!station) return null;
  const id = trimWhiteSpace(station.id);
  const origin = stationOrigin(station.baseUrl);
  return reviews.find((r) => r.stationId === id || (origin !== '' && stationOrigin(r.baseUrl) === origin)) ?? null;
}

export function buildStationReview(station: Station, draft: ReviewDraft): StationReview {
  const baseUrl = trimWhiteSpace(station.baseUrl);
  return {
    stationName: trimWhiteSpace(station.name) || baseUrl,
    baseUrl,
    stationType: trimWhiteSpace(station.stationType) || defaultStationType,
    rating: draft.rating,
    content: trimWhiteSpace(draft.content),
  };
}

/** The refusal of a built review, counted in characters as the program counts them; null when it may be sent. */
export function reviewRefusal(review: StationReview): string | null {
  if (review.baseUrl === '') return '当前中转站缺少地址，无法提交评价。';
  const characters = Array.from(review.content).length;
  if (characters < 4) return '评价内容至少需要 4 个字符。';
  if (characters > 120) return '评价内容请控制在 120 个字符以内。';
  return null;
}

const timeoutMessage = '连接评价服务超时，请稍后重试。';
const unreachableMessage = '无法连接评价服务，请稍后重试。';
const reviewFailureTexts = { unreachable: unreachableMessage, unreadable: '评价服务返回的内容无法读取，请稍后重试。' };

async function clientVersion(): Promise<string> {
  try {
    return (await getAppVersion()).trim().replace(/^[vV]/, '');
  } catch {
    return '0.0.0';
  }
}

async function machineUuid(): Promise<string> {
  try {
    const id = await invoke('get_machine_uuid');
    return typeof id === 'string' ? id.trim() : '';
  } catch {
    return '';
  }
}

function errorText(value: unknown): string {
  return typeof value === 'string' ? value : JSON.stringify(value);
}

/** Posts a review to the maker's service; answers the reply's `data` or fails with one message. */
export async function submitStationReview(review: StationReview): Promise<unknown> {
  const body = JSON.stringify({
    stationName: review.stationName,
    baseUrl: review.baseUrl,
    stationType: review.stationType,
    rating: review.rating,
    content: review.content,
    clientVersion: await clientVersion(),
    source: detectPlatform(),
    machineUuid: await machineUuid(),
  });
  try {
    const response = await fetchWithTimeout(`${serviceOrigin()}/public/review-submit`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', accept: 'application/json' },
      body,
      timeoutMs: 8000,
      timeoutMessage,
    });
    if (!response.ok) {
      const reply: unknown = await response.json().catch(() => null);
      const error = typeof reply === 'object' && reply !== null ? (reply as { error?: unknown }).error : undefined;
      throw new Error(
        error !== undefined && error !== null && error !== ''
          ? errorText(error)
          : `提交评价失败：HTTP ${response.status}`,
      );
    }
    const reply = (await response.json()) as { data?: unknown } | null;
    return reply?.data;
  } catch (error) {
    const message = error instanceof Error ? requestFailureText(error, reviewFailureTexts, 'submitStationReview') : '';
    throw new Error(message.trim() || unreachableMessage);
  }
}
